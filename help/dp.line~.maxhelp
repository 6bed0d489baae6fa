{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      492.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.line~: a ramp to a target value over a time in ms, computed in double and sent as a hi-res pair; a bang when it arrives.",
          "patching_rect": [
            20.0,
            10.0,
            660.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "comment",
          "text": "inlets:",
          "patching_rect": [
            20.0,
            36.0,
            57.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "comment",
          "text": "  0  Destination Value",
          "patching_rect": [
            20.0,
            58.0,
            155.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  Ramp Time in Milliseconds",
          "patching_rect": [
            20.0,
            80.0,
            207.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "comment",
          "text": "outlets:",
          "patching_rect": [
            20.0,
            102.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "  0  (signal) Output Ramp",
          "patching_rect": [
            20.0,
            124.0,
            174.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "  1  (signal) Output Ramp Hi-Res",
          "patching_rect": [
            20.0,
            146.0,
            220.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "comment",
          "text": "  2  bang When Line Reaches Destination",
          "patching_rect": [
            20.0,
            168.0,
            265.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            200.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            226.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "message",
          "text": "0, 1 1000",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            261.0,
            77.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "comment",
          "text": "jump to 0, then a ramp to 1 over 1000 ms",
          "patching_rect": [
            200.0,
            261.0,
            272.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "newobj",
          "text": "dp.line~",
          "varname": "ramp",
          "numinlets": 2,
          "numoutlets": 3,
          "patching_rect": [
            20.0,
            296.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "message",
          "text": "0.5 100 0 500",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            200.0,
            261.0,
            105.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "newobj",
          "text": "print done",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            120.0,
            331.0,
            84.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            331.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "what the hi-res half buys: a ramp from 0 to 1 over an hour moves 6.3e-09 a sample; a float32 ramp",
          "patching_rect": [
            20.0,
            376.0,
            642.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "comment",
          "text": "adding that step stalls at 0.125, while the pair arrives at 1 (docs/precision.md).",
          "patching_rect": [
            20.0,
            398.0,
            545.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.line~.maxhelp --duration 1.1s --record ramp --csv out.csv",
          "patching_rect": [
            20.0,
            430.0,
            577.5,
            20.0
          ]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-10",
            0
          ],
          "destination": [
            "obj-11",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-11",
            0
          ],
          "destination": [
            "obj-13",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-14",
            0
          ],
          "destination": [
            "obj-13",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-13",
            0
          ],
          "destination": [
            "obj-16",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-13",
            2
          ],
          "destination": [
            "obj-15",
            0
          ]
        }
      }
    ]
  }
}
