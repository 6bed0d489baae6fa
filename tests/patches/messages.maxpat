{
	"patcher" : {
		"appversion" : {
			"architecture" : "x64",
			"major" : 8,
			"minor" : 6,
			"modernui" : 1,
			"revision" : 2
		},
		"autosave" : 0,
		"bglocked" : 0,
		"boxes" : [ 
			{
				"box" : {
					"id" : "obj-30",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 0.0, 400.0, 20.0 ],
					"text" : "message plumbing around the signal objects"
				}
			},
			{
				"box" : {
					"id" : "obj-1",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 20.0, 20.0, 100.0, 22.0 ],
					"text" : "loadmess 2.5"
				}
			},
			{
				"box" : {
					"format" : 6,
					"id" : "obj-2",
					"maxclass" : "flonum",
					"maximum" : 2.0,
					"minimum" : 0.0,
					"numinlets" : 1,
					"numoutlets" : 2,
					"outlettype" : [ "", "bang" ],
					"parameter_enable" : 0,
					"patching_rect" : [ 20.0, 50.0, 50.0, 22.0 ],
					"varname" : "level"
				}
			},
			{
				"box" : {
					"id" : "obj-3",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "signal" ],
					"patching_rect" : [ 20.0, 80.0, 100.0, 22.0 ],
					"text" : "sig~",
					"varname" : "levelsig"
				}
			},
			{
				"box" : {
					"id" : "obj-4",
					"maxclass" : "number",
					"numinlets" : 1,
					"numoutlets" : 2,
					"outlettype" : [ "", "bang" ],
					"parameter_enable" : 1,
					"patching_rect" : [ 200.0, 20.0, 50.0, 22.0 ],
					"saved_attribute_attributes" : {
						"valueof" : {
							"parameter_initial" : [ 7 ],
							"parameter_initial_enable" : 1,
							"parameter_longname" : "seven",
							"parameter_shortname" : "seven",
							"parameter_type" : 3
						}
					},
					"varname" : "seven"
				}
			},
			{
				"box" : {
					"id" : "obj-5",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 200.0, 50.0, 100.0, 22.0 ],
					"text" : "s bus"
				}
			},
			{
				"box" : {
					"id" : "obj-6",
					"maxclass" : "newobj",
					"numinlets" : 0,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 200.0, 100.0, 100.0, 22.0 ],
					"text" : "r bus"
				}
			},
			{
				"box" : {
					"id" : "obj-7",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 200.0, 130.0, 100.0, 22.0 ],
					"text" : "print got"
				}
			},
			{
				"box" : {
					"id" : "obj-8",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 350.0, 20.0, 80.0, 22.0 ],
					"text" : "; bus 3.5, 4; other bang",
					"varname" : "broadcast"
				}
			},
			{
				"box" : {
					"id" : "obj-9",
					"maxclass" : "newobj",
					"numinlets" : 0,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 350.0, 60.0, 100.0, 22.0 ],
					"text" : "r other"
				}
			},
			{
				"box" : {
					"id" : "obj-10",
					"maxclass" : "button",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "bang" ],
					"parameter_enable" : 0,
					"patching_rect" : [ 350.0, 90.0, 50.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-11",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 350.0, 130.0, 100.0, 22.0 ],
					"text" : "print btn"
				}
			},
			{
				"box" : {
					"id" : "obj-12",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 8,
					"outlettype" : [ "", "", "", "", "", "", "int", "bang" ],
					"patching_rect" : [ 20.0, 200.0, 200.0, 22.0 ],
					"text" : "t b f i l s a 9 clear",
					"varname" : "trig"
				}
			},
			{
				"box" : {
					"id" : "obj-13",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 240.0, 100.0, 22.0 ],
					"text" : "print t"
				}
			},
			{
				"box" : {
					"id" : "obj-14",
					"maxclass" : "newobj",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "bang" ],
					"patching_rect" : [ 20.0, 300.0, 100.0, 22.0 ],
					"text" : "metro 3 @active 1"
				}
			},
			{
				"box" : {
					"id" : "obj-15",
					"maxclass" : "toggle",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "int" ],
					"parameter_enable" : 0,
					"patching_rect" : [ 20.0, 330.0, 50.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-16",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "signal" ],
					"patching_rect" : [ 20.0, 370.0, 100.0, 22.0 ],
					"text" : "sig~",
					"varname" : "blink"
				}
			},
			{
				"box" : {
					"id" : "obj-17",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "bang" ],
					"patching_rect" : [ 250.0, 300.0, 100.0, 22.0 ],
					"text" : "loadbang"
				}
			},
			{
				"box" : {
					"id" : "obj-18",
					"maxclass" : "newobj",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "bang" ],
					"patching_rect" : [ 250.0, 330.0, 100.0, 22.0 ],
					"text" : "del 5"
				}
			},
			{
				"box" : {
					"id" : "obj-19",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 250.0, 360.0, 80.0, 22.0 ],
					"text" : "1"
				}
			},
			{
				"box" : {
					"hidden" : 1,
					"id" : "obj-20",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "signal" ],
					"patching_rect" : [ 250.0, 390.0, 100.0, 22.0 ],
					"text" : "sig~",
					"varname" : "late"
				}
			},
			{
				"box" : {
					"id" : "obj-21",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 400.0, 330.0, 80.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-22",
					"maxclass" : "ezdac~",
					"numinlets" : 2,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 430.0, 50.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-23",
					"maxclass" : "scope~",
					"numinlets" : 2,
					"numoutlets" : 0,
					"patching_rect" : [ 120.0, 430.0, 50.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-24",
					"maxclass" : "meter~",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "float" ],
					"patching_rect" : [ 250.0, 430.0, 50.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-25",
					"maxclass" : "number~",
					"mode" : 2,
					"numinlets" : 2,
					"numoutlets" : 2,
					"outlettype" : [ "signal", "float" ],
					"patching_rect" : [ 350.0, 430.0, 50.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-26",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 230.0, 60.0, 80.0, 22.0 ],
					"text" : "0",
					"varname" : "kept"
				}
			},
			{
				"box" : {
					"id" : "obj-27",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 230.0, 160.0, 100.0, 22.0 ],
					"text" : "print kept"
				}
			}
		],
		"classnamespace" : "box",
		"default_fontface" : 0,
		"default_fontname" : "Arial",
		"default_fontsize" : 12.0,
		"dependency_cache" : [  ],
		"fileversion" : 1,
		"gridonopen" : 1,
		"gridsize" : [ 15.0, 15.0 ],
		"gridsnaponopen" : 1,
		"lines" : [ 
			{
				"patchline" : {
					"destination" : [ "obj-2", 0 ],
					"order" : 0,
					"source" : [ "obj-1", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-3", 0 ],
					"order" : 0,
					"source" : [ "obj-2", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-5", 0 ],
					"order" : 0,
					"source" : [ "obj-4", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-26", 1 ],
					"order" : 1,
					"source" : [ "obj-4", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-27", 0 ],
					"order" : 0,
					"source" : [ "obj-26", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-7", 0 ],
					"order" : 0,
					"source" : [ "obj-6", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-10", 0 ],
					"order" : 0,
					"source" : [ "obj-9", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-11", 0 ],
					"order" : 0,
					"source" : [ "obj-10", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 1 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 2 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 3 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 4 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 5 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 6 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 0,
					"source" : [ "obj-12", 7 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-15", 0 ],
					"order" : 0,
					"source" : [ "obj-14", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-16", 0 ],
					"order" : 0,
					"source" : [ "obj-15", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-18", 0 ],
					"order" : 0,
					"source" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-19", 0 ],
					"order" : 0,
					"source" : [ "obj-18", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-20", 0 ],
					"hidden" : 1,
					"order" : 0,
					"source" : [ "obj-19", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-21", 0 ],
					"order" : 1,
					"source" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-7", 0 ],
					"order" : 0,
					"source" : [ "obj-21", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-22", 0 ],
					"order" : 0,
					"source" : [ "obj-3", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-22", 1 ],
					"order" : 1,
					"source" : [ "obj-3", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-23", 0 ],
					"order" : 0,
					"source" : [ "obj-16", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-24", 0 ],
					"order" : 1,
					"source" : [ "obj-16", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-25", 0 ],
					"order" : 0,
					"source" : [ "obj-20", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-22", 1 ],
					"midpoints" : [ 359.5, 470.0, 110.5, 470.0 ],
					"order" : 0,
					"source" : [ "obj-25", 0 ]
				}
			}
		],
		"objectsnaponopen" : 1,
		"openinpresentation" : 0,
		"rect" : [ 100.0, 100.0, 640.0, 480.0 ],
		"statusbarvisible" : 2,
		"toolbarvisible" : 1
	}
}
