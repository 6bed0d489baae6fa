{
  "patcher": {
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "newobj", "varname": "phase", "text": "dp.phasor~ 8192"}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "varname": "count", "text": "dp.count~ 0 4 1"}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "text": "loadbang"}},
      {"box": {"id": "obj-4", "maxclass": "message", "text": "1 0.25"}},
      {"box": {"id": "obj-5", "maxclass": "newobj", "varname": "ramp", "text": "dp.line~ 0"}},
      {"box": {"id": "obj-6", "maxclass": "newobj", "text": "print ramp"}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}},
      {"patchline": {"source": ["obj-4", 0], "destination": ["obj-5", 0]}},
      {"patchline": {"source": ["obj-5", 2], "destination": ["obj-6", 0]}}
    ]
  }
}
