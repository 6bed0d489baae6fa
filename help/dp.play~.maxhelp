{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      658.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.play~: plays a buffer~ at times in ms given as a hi-res pair, through a four-point cubic.",
          "patching_rect": [
            20.0,
            10.0,
            610.0,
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
          "text": "  0  (signal) Sample Time to Play in ms",
          "patching_rect": [
            20.0,
            58.0,
            265.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal) Sample Time Hi-Res",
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
          "text": "  0  (signal) Channel 1 Output",
          "patching_rect": [
            20.0,
            124.0,
            207.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            156.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "newobj",
          "text": "buffer~ snd 100",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            182.0,
            119.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "comment",
          "text": "a buffer of 100 ms, filled with a ramp",
          "patching_rect": [
            200.0,
            182.0,
            259.0,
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
            217.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "newobj",
          "text": "dp.count~ 0 4410",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            252.0,
            126.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "comment",
          "text": "fills the buffer with a ramp: frame n holds n / 4410",
          "patching_rect": [
            260.0,
            252.0,
            350.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "newobj",
          "text": "dp.div~ 4410",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            287.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "newobj",
          "text": "dp.poke~ snd",
          "numinlets": 4,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            322.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            357.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "message",
          "text": "0, 100 100",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            392.0,
            84.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "a time ramp from 0 to 100 ms over 100 ms: plays the buffer once",
          "patching_rect": [
            200.0,
            392.0,
            421.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "newobj",
          "text": "dp.line~",
          "numinlets": 2,
          "numoutlets": 3,
          "patching_rect": [
            20.0,
            427.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "newobj",
          "text": "dp.play~ snd",
          "varname": "play",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            462.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            497.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "comment",
          "text": "what the hi-res half buys: an hour in is 3600000 ms, where float32 time moves in steps of 0.25 ms",
          "patching_rect": [
            20.0,
            542.0,
            642.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-22",
          "maxclass": "comment",
          "text": "(11 samples at 44.1 kHz); the pair keeps the time to well under a sample for days.",
          "patching_rect": [
            20.0,
            564.0,
            545.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-23",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.play~.maxhelp --duration 100ms --record play --csv out.csv",
          "patching_rect": [
            20.0,
            596.0,
            584.0,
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
            "obj-11",
            1
          ],
          "destination": [
            "obj-13",
            1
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
            "obj-11",
            0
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
            "obj-11",
            1
          ],
          "destination": [
            "obj-14",
            2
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
            "obj-18",
            0
          ],
          "destination": [
            "obj-19",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-18",
            1
          ],
          "destination": [
            "obj-19",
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
            "obj-20",
            0
          ]
        }
      }
    ]
  }
}
