{
  "patcher": {
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "newobj", "text": "sig~ 7.3"}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "varname": "stepped", "text": "dp.quantize~ 2"}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "text": "sig~ -7.3"}},
      {"box": {"id": "obj-4", "maxclass": "newobj", "varname": "stepped_down", "text": "dp.quantize~ 2"}},
      {"box": {"id": "obj-5", "maxclass": "newobj", "text": "sig~ 2.25"}},
      {"box": {"id": "obj-6", "maxclass": "newobj", "varname": "wrapped", "text": "dp.wrap~"}},
      {"box": {"id": "obj-7", "maxclass": "newobj", "text": "sig~ 1.25"}},
      {"box": {"id": "obj-8", "maxclass": "newobj", "varname": "folded", "text": "dp.wrap~ 1 1"}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}},
      {"patchline": {"source": ["obj-5", 0], "destination": ["obj-6", 0]}},
      {"patchline": {"source": ["obj-7", 0], "destination": ["obj-8", 0]}}
    ]
  }
}
