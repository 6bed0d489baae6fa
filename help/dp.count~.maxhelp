{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      470.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.count~: counts samples from a start value, one per sample, up to an optional maximum, as a hi-res pair.",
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
          "text": "  0  int/float, bang Start Count, stop Stops It",
          "patching_rect": [
            20.0,
            58.0,
            317.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  int/float sets Count Maximum",
          "patching_rect": [
            20.0,
            80.0,
            226.5,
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
          "text": "  0  (signal) Count Output",
          "patching_rect": [
            20.0,
            124.0,
            181.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "  1  (signal) Count Hi-Res Output",
          "patching_rect": [
            20.0,
            146.0,
            226.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            178.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            204.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "message",
          "text": "16777200",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            239.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "message",
          "text": "stop",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            150.0,
            239.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "message",
          "text": "bang",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            210.0,
            239.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "message",
          "text": "set 0 100",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            270.0,
            239.0,
            77.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "newobj",
          "text": "dp.count~",
          "varname": "frames",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            274.0,
            77.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "comment",
          "text": "counts one per sample from the start value",
          "patching_rect": [
            150.0,
            274.0,
            285.0,
            20.0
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
            309.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "what the hi-res half buys: past 2^24 = 16777216 the plain half repeats and skips (16777216, 16777216,",
          "patching_rect": [
            20.0,
            354.0,
            660.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "comment",
          "text": "16777218, 16777220, 16777220); with the hi-res half (0, 1, 0, -1, 0) the pair counts every sample.",
          "patching_rect": [
            20.0,
            376.0,
            649.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.count~.maxhelp --duration 24 --record frames --csv -",
          "patching_rect": [
            20.0,
            408.0,
            545.0,
            20.0
          ]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-9",
            0
          ],
          "destination": [
            "obj-10",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-10",
            0
          ],
          "destination": [
            "obj-14",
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
            "obj-14",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-12",
            0
          ],
          "destination": [
            "obj-14",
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
            "obj-14",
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
            "obj-16",
            0
          ]
        }
      }
    ]
  }
}
