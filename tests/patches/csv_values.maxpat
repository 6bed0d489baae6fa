{
  "patcher": {
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "newobj", "varname": "tenth", "text": "sig~ 0.1"}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "varname": "negzero", "text": "sig~ -0.0"}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "varname": "posinf", "text": "sig~ 1e39"}},
      {"box": {"id": "obj-4", "maxclass": "newobj", "varname": "neginf", "text": "sig~ -1e39"}},
      {"box": {"id": "obj-5", "maxclass": "newobj", "varname": "nan", "text": "sig~"}},
      {"box": {"id": "obj-6", "maxclass": "newobj", "varname": "big", "text": "sig~ 16777217"}},
      {"box": {"id": "obj-7", "maxclass": "newobj", "varname": "tiny", "text": "sig~ 1e-45"}},
      {"box": {"id": "obj-8", "maxclass": "newobj", "varname": "max", "text": "sig~ 3.4028235e38"}},
      {"box": {"id": "obj-9", "maxclass": "newobj", "varname": "third", "text": "sig~ -0.33333334"}},
      {"box": {"id": "obj-10", "maxclass": "newobj", "text": "sig~ 123456.79"}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-5", 0]}},
      {"patchline": {"source": ["obj-4", 0], "destination": ["obj-5", 0]}}
    ]
  }
}
