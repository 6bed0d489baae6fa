{
  "patcher": {
    "fileversion": 1,
    "rect": [100, 100, 680, 300],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "filter sweep: a 110 Hz sawtooth through a resonant lowpass whose corner rises from 200 Hz to 5 kHz and falls back, over 2 seconds",
          "patching_rect": [20, 10, 640, 20]
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "newobj",
          "text": "loadbang",
          "patching_rect": [20, 40, 60, 22]
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "message",
          "text": "5000 1000 200 1000",
          "patching_rect": [20, 75, 130, 22]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "message",
          "text": "200 0.5 4",
          "patching_rect": [180, 75, 70, 22]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "newobj",
          "text": "dp.line~ 200",
          "patching_rect": [20, 110, 90, 22]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "newobj",
          "text": "dp.phasor~ 110",
          "patching_rect": [300, 110, 100, 22]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "newobj",
          "text": "dp.minus~ 0.5",
          "patching_rect": [300, 145, 100, 22]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "newobj",
          "text": "dp.filtercoeff~ gainlpass 15",
          "patching_rect": [20, 145, 200, 22]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "newobj",
          "text": "dp.biquad~",
          "patching_rect": [20, 200, 400, 22]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "newobj",
          "text": "dac~",
          "patching_rect": [20, 250, 50, 22]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": ["obj-2", 0],
          "destination": ["obj-3", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-2", 0],
          "destination": ["obj-4", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-3", 0],
          "destination": ["obj-5", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-4", 0],
          "destination": ["obj-8", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-5", 0],
          "destination": ["obj-8", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-5", 1],
          "destination": ["obj-8", 1]
        }
      },
      {
        "patchline": {
          "source": ["obj-6", 0],
          "destination": ["obj-7", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-6", 1],
          "destination": ["obj-7", 1]
        }
      },
      {
        "patchline": {
          "source": ["obj-7", 0],
          "destination": ["obj-9", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-7", 1],
          "destination": ["obj-9", 1]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 0],
          "destination": ["obj-9", 2]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 1],
          "destination": ["obj-9", 3]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 2],
          "destination": ["obj-9", 4]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 3],
          "destination": ["obj-9", 5]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 4],
          "destination": ["obj-9", 6]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 5],
          "destination": ["obj-9", 7]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 6],
          "destination": ["obj-9", 8]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 7],
          "destination": ["obj-9", 9]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 8],
          "destination": ["obj-9", 10]
        }
      },
      {
        "patchline": {
          "source": ["obj-8", 9],
          "destination": ["obj-9", 11]
        }
      },
      {
        "patchline": {
          "source": ["obj-9", 0],
          "destination": ["obj-10", 0]
        }
      },
      {
        "patchline": {
          "source": ["obj-9", 0],
          "destination": ["obj-10", 1]
        }
      }
    ]
  }
}
