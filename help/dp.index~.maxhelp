{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      610.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.index~: reads the sample of a buffer~ at a frame number given as a hi-res pair, without interpolation.",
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
          "text": "  0  (signal) Sample Index",
          "patching_rect": [
            20.0,
            58.0,
            181.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal) Index Hi-Res Input",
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
          "text": "  2  (int) Audio Channel In buffer~",
          "patching_rect": [
            20.0,
            102.0,
            239.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "outlets:",
          "patching_rect": [
            20.0,
            124.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "  0  (signal) Sample Value at Index",
          "patching_rect": [
            20.0,
            146.0,
            239.5,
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
          "maxclass": "newobj",
          "text": "dp.count~ 0 441",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            379.0,
            119.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            200.0,
            344.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "newobj",
          "text": "dp.index~ tbl",
          "varname": "read",
          "numinlets": 3,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            414.0,
            105.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "message",
          "text": "1",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            200.0,
            379.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "comment",
          "text": "inlet 2: the channel, from 1",
          "patching_rect": [
            260.0,
            414.0,
            194.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            449.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-22",
          "maxclass": "comment",
          "text": "what the hi-res half buys: a float32 frame number addresses only every other frame past 2^24",
          "patching_rect": [
            20.0,
            494.0,
            610.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-23",
          "maxclass": "comment",
          "text": "(6 minutes at 44.1 kHz) and every fourth past 2^25; the pair (16777216, 1) reads frame 16777217.",
          "patching_rect": [
            20.0,
            516.0,
            636.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-24",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.index~.maxhelp --duration 8 --record read --csv -",
          "patching_rect": [
            20.0,
            548.0,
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
            "obj-17",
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
            "obj-16",
            0
          ],
          "destination": [
            "obj-18",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-16",
            1
          ],
          "destination": [
            "obj-18",
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-19",
            0
          ],
          "destination": [
            "obj-18",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-18",
            0
          ],
          "destination": [
            "obj-21",
            0
          ]
        }
      }
    ]
  }
}
