{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      575.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.poke~: writes values into one channel of a buffer~ at frame numbers given as a hi-res pair.",
          "patching_rect": [
            20.0,
            10.0,
            623.0,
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
          "text": "  0  (signal/float) Sample Value to Write",
          "patching_rect": [
            20.0,
            58.0,
            278.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal/float) Sample Index",
          "patching_rect": [
            20.0,
            80.0,
            220.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "comment",
          "text": "  2  (signal) Sample Index Hi-Res Input",
          "patching_rect": [
            20.0,
            102.0,
            265.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "  3  (int) Channel",
          "patching_rect": [
            20.0,
            124.0,
            129.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "outlets: none",
          "patching_rect": [
            20.0,
            146.0,
            96.5,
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
          "text": "buffer~ tbl 10",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            204.0,
            112.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "comment",
          "text": "a buffer of 10 ms: 441 frames at 44100 Hz",
          "patching_rect": [
            200.0,
            204.0,
            278.5,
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
            239.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "newobj",
          "text": "dp.count~ 0 441",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            274.0,
            119.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "comment",
          "text": "fills the buffer with a ramp: frame n holds n / 441",
          "patching_rect": [
            260.0,
            274.0,
            343.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "newobj",
          "text": "dp.div~ 441",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            309.0,
            91.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "newobj",
          "text": "dp.poke~ tbl",
          "numinlets": 4,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            344.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "message",
          "text": "list 0.5 10",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            379.0,
            91.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "a number writes at the index held; list VALUE INDEX [CHANNEL] writes once",
          "patching_rect": [
            130.0,
            379.0,
            486.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "newobj",
          "text": "dp.poke~ tbl",
          "numinlets": 4,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            414.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "comment",
          "text": "what the hi-res half buys: a float32 frame number past 2^24 writes only every other frame;",
          "patching_rect": [
            20.0,
            459.0,
            597.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "comment",
          "text": "with the pair every frame of a buffer of up to 2^31 samples is written where it belongs.",
          "patching_rect": [
            20.0,
            481.0,
            584.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.poke~.maxhelp --duration 1 --save tbl=tbl.wav",
          "patching_rect": [
            20.0,
            513.0,
            499.5,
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
            "obj-14",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-12",
            1
          ],
          "destination": [
            "obj-14",
            1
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
            "obj-15",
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
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-12",
            1
          ],
          "destination": [
            "obj-15",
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
