{
  "patcher": {
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "newobj", "text": "inlet~", "patching_rect": [20., 20., 30., 22.]}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "text": "*~ #1", "patching_rect": [20., 60., 40., 22.]}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "text": "outlet~", "patching_rect": [20., 100., 30., 22.]}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
      {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}}
    ]
  }
}
