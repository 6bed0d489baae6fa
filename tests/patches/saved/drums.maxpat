{
  "patcher": {
    "fileversion": 1,
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "newobj", "text": "buffer~ saved_hit hit.wav", "patching_rect": [20., 20., 150., 22.]}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "text": "cycle~ 100 saved_hit", "patching_rect": [20., 60., 120., 22.]}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "text": "level 0.5", "varname": "half", "patching_rect": [20., 100., 60., 22.]}},
      {"box": {"id": "obj-4", "maxclass": "bpatcher", "name": "level.maxpat", "args": [0.25], "varname": "quarter", "patching_rect": [120., 100., 60., 40.]}},
      {"box": {"id": "obj-5", "maxclass": "newobj", "text": "dac~ 1 2", "patching_rect": [20., 160., 60., 22.]}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}},
      {"patchline": {"source": ["obj-2", 0], "destination": ["obj-4", 0]}},
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-5", 0]}},
      {"patchline": {"source": ["obj-4", 0], "destination": ["obj-5", 1]}}
    ]
  }
}
