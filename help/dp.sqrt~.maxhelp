{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      505.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.sqrt~: the square root of a hi-res pair signal, computed in double and sent as a hi-res pair.",
          "patching_rect": [
            20.0,
            10.0,
            636.0,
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
          "text": "  0  (signal/float) Input",
          "patching_rect": [
            20.0,
            58.0,
            174.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal) Hi-Res Input",
          "patching_rect": [
            20.0,
            80.0,
            181.0,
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
          "text": "  0  (signal) Sqrt Result",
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
          "text": "  1  (signal) Sqrt Hi-Res Output",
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
          "text": "6",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            239.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "newobj",
          "text": "sig~",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            274.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "newobj",
          "text": "dp.sqrt~",
          "varname": "root",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            309.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "comment",
          "text": "numbers are not taken: feed a constant through sig~",
          "patching_rect": [
            200.0,
            309.0,
            343.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            344.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "comment",
          "text": "what the hi-res half buys: the root of 6 leaves as the pair (2.4494898, -8.914126e-08), which is",
          "patching_rect": [
            20.0,
            389.0,
            636.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "comment",
          "text": "2.44948974278318 to 15 digits; float32 gives 2.4494898, 8.9e-08 off.",
          "patching_rect": [
            20.0,
            411.0,
            454.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.sqrt~.maxhelp --duration 1 --record root --csv -",
          "patching_rect": [
            20.0,
            443.0,
            519.0,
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
            "obj-14",
            0
          ]
        }
      }
    ]
  }
}
