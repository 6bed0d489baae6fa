{
  "patcher": {
    "fileversion": 1,
    "rect": [100.0, 100.0, 520.0, 420.0],
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "comment", "patching_rect": [20.0, 10.0, 480.0, 20.0],
               "text": "A 220 Hz sawtooth from -0.2 to 0.2 on both channels, in double precision until the dac~"}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "patching_rect": [20.0, 50.0, 100.0, 22.0],
               "numinlets": 3, "numoutlets": 2, "varname": "phase", "text": "dp.phasor~ 220"}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "patching_rect": [20.0, 100.0, 90.0, 22.0],
               "numinlets": 4, "numoutlets": 2, "varname": "doubled", "text": "dp.times~ 2"}},
      {"box": {"id": "obj-4", "maxclass": "newobj", "patching_rect": [20.0, 150.0, 90.0, 22.0],
               "numinlets": 4, "numoutlets": 2, "varname": "centred", "text": "dp.minus~ 1"}},
      {"box": {"id": "obj-5", "maxclass": "newobj", "patching_rect": [20.0, 200.0, 90.0, 22.0],
               "numinlets": 4, "numoutlets": 2, "varname": "saw", "text": "dp.times~ 0.2"}},
      {"box": {"id": "obj-6", "maxclass": "newobj", "patching_rect": [20.0, 250.0, 60.0, 22.0],
               "numinlets": 2, "numoutlets": 0, "text": "dac~"}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}},
      {"patchline": {"source": ["obj-2", 1], "destination": ["obj-3", 1]}},
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}},
      {"patchline": {"source": ["obj-3", 1], "destination": ["obj-4", 1]}},
      {"patchline": {"source": ["obj-4", 0], "destination": ["obj-5", 0]}},
      {"patchline": {"source": ["obj-4", 1], "destination": ["obj-5", 1]}},
      {"patchline": {"source": ["obj-5", 0], "destination": ["obj-6", 0]}},
      {"patchline": {"source": ["obj-5", 0], "destination": ["obj-6", 1]}}
    ]
  }
}
