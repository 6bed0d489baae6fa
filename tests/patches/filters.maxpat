{
  "patcher": {
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "newobj",
          "varname": "designer",
          "text": "dp.filtercoeff~ off"
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "newobj",
          "text": "sig~ 0.3"
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "newobj",
          "varname": "wire",
          "text": "dp.biquad~"
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "newobj",
          "text": "sig~ 1"
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "newobj",
          "varname": "leaky",
          "text": "dp.biquad~ 1 0 0 -0.5 0"
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "newobj",
          "varname": "lowpass",
          "text": "dp.filtercoeff~ lowpass"
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-1",
            0
          ],
          "destination": [
            "obj-3",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            1
          ],
          "destination": [
            "obj-3",
            3
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            2
          ],
          "destination": [
            "obj-3",
            4
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            3
          ],
          "destination": [
            "obj-3",
            5
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            4
          ],
          "destination": [
            "obj-3",
            6
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            5
          ],
          "destination": [
            "obj-3",
            7
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            6
          ],
          "destination": [
            "obj-3",
            8
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            7
          ],
          "destination": [
            "obj-3",
            9
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            8
          ],
          "destination": [
            "obj-3",
            10
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-1",
            9
          ],
          "destination": [
            "obj-3",
            11
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-2",
            0
          ],
          "destination": [
            "obj-3",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-4",
            0
          ],
          "destination": [
            "obj-5",
            0
          ]
        }
      }
    ]
  }
}
