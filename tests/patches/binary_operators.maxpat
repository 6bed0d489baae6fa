{
  "patcher": {
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "newobj", "varname": "one", "text": "sig~ 1"}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "varname": "sum", "text": "dp.plus~ 1e-9"}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "varname": "difference", "text": "dp.minus~ 3"}},
      {"box": {"id": "obj-4", "maxclass": "newobj", "varname": "product", "text": "dp.times~ 0.1"}},
      {"box": {"id": "obj-5", "maxclass": "newobj", "varname": "quotient", "text": "dp.div~ 3"}},
      {"box": {"id": "obj-6", "maxclass": "newobj", "varname": "power", "text": "dp.pow~ 2"}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
      {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}},
      {"patchline": {"source": ["obj-2", 1], "destination": ["obj-3", 1]}},
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}},
      {"patchline": {"source": ["obj-3", 1], "destination": ["obj-4", 1]}},
      {"patchline": {"source": ["obj-4", 0], "destination": ["obj-5", 0]}},
      {"patchline": {"source": ["obj-4", 1], "destination": ["obj-5", 1]}},
      {"patchline": {"source": ["obj-5", 0], "destination": ["obj-6", 0]}},
      {"patchline": {"source": ["obj-5", 1], "destination": ["obj-6", 1]}}
    ]
  }
}
