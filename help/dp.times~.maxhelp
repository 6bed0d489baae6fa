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
          "text": "dp.times~: multiplies A by B in double precision and sends A x B as a hi-res pair.",
          "patching_rect": [
            20.0,
            10.0,
            545.0,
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
          "text": "  0  (signal) Multiplication Result",
          "patching_rect": [
            20.0,
            168.0,
            239.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "comment",
          "text": "  1  (signal) Mult Hi-Res Output",
          "patching_rect": [
            20.0,
            190.0,
            220.0,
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
          "text": "0.1",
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
          "text": "dp.times~ 3",
          "varname": "result",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            353.0,
            91.0,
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
          "text": "what the hi-res half buys: 0.1 (as float32) x 3 leaves as the pair (0.3, -7.450581e-09),",
          "patching_rect": [
            20.0,
            433.0,
            584.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "comment",
          "text": "exactly 0.300000004470348; float32 rounds the product to 0.3 (0.300000012), 7.5e-09 off.",
          "patching_rect": [
            20.0,
            455.0,
            584.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.times~.maxhelp --duration 1 --record result --csv -",
          "patching_rect": [
            20.0,
            487.0,
            538.5,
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
