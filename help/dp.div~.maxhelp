{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      549.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.div~: divides A by B in double precision and sends A / B as a hi-res pair.",
          "patching_rect": [
            20.0,
            10.0,
            512.5,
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
          "text": "  0  (signal/float) Value A Input",
          "patching_rect": [
            20.0,
            58.0,
            226.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal) Value A Hi-Res Input",
          "patching_rect": [
            20.0,
            80.0,
            233.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "comment",
          "text": "  2  (signal/float) Value B Input",
          "patching_rect": [
            20.0,
            102.0,
            226.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "  3  (signal) Value B Hi-Res Input",
          "patching_rect": [
            20.0,
            124.0,
            233.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "outlets:",
          "patching_rect": [
            20.0,
            146.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "comment",
          "text": "  0  (signal) Division Result",
          "patching_rect": [
            20.0,
            168.0,
            200.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "comment",
          "text": "  1  (signal) Div Hi-Res Output",
          "patching_rect": [
            20.0,
            190.0,
            213.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            222.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            248.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "message",
          "text": "1",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            283.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "message",
          "text": "3",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            200.0,
            283.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "comment",
          "text": "a number into any inlet sets the scalar",
          "patching_rect": [
            260.0,
            283.0,
            265.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "newobj",
          "text": "sig~",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            318.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "newobj",
          "text": "dp.div~ 3",
          "varname": "result",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            353.0,
            77.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "the signal is A, the argument the scalar B",
          "patching_rect": [
            260.0,
            353.0,
            285.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            388.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "comment",
          "text": "what the hi-res half buys: 1 / 3 leaves as the pair (0.33333334, -9.934108e-09), which is",
          "patching_rect": [
            20.0,
            433.0,
            590.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "comment",
          "text": "0.33333333333333 to 15 digits; float32 gives 0.33333334, 9.9e-09 off.",
          "patching_rect": [
            20.0,
            455.0,
            460.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.div~.maxhelp --duration 1 --record result --csv -",
          "patching_rect": [
            20.0,
            487.0,
            525.5,
            20.0
          ]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-11",
            0
          ],
          "destination": [
            "obj-12",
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
            "obj-15",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-15",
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
            0
          ],
          "destination": [
            "obj-16",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-16",
            0
          ],
          "destination": [
            "obj-18",
            0
          ]
        }
      }
    ]
  }
}
