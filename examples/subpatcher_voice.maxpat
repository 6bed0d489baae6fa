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
					"id" : "obj-1",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 5.0, 500.0, 20.0 ],
					"text" : "A sawtooth voice in a subpatcher, set by two number boxes, heard through receive~"
				}
			},
			{
				"box" : {
					"format" : 6,
					"id" : "obj-2",
					"maxclass" : "flonum",
					"minimum" : 0.0,
					"numinlets" : 1,
					"numoutlets" : 2,
					"outlettype" : [ "", "bang" ],
					"parameter_enable" : 1,
					"patching_rect" : [ 20.0, 40.0, 50.0, 22.0 ],
					"saved_attribute_attributes" : {
						"valueof" : {
							"parameter_initial" : [ 220 ],
							"parameter_initial_enable" : 1,
							"parameter_longname" : "frequency",
							"parameter_shortname" : "frequency",
							"parameter_type" : 0
						}
					},
					"varname" : "frequency"
				}
			},
			{
				"box" : {
					"format" : 6,
					"id" : "obj-3",
					"maxclass" : "flonum",
					"maximum" : 1.0,
					"minimum" : 0.0,
					"numinlets" : 1,
					"numoutlets" : 2,
					"outlettype" : [ "", "bang" ],
					"parameter_enable" : 1,
					"patching_rect" : [ 120.0, 40.0, 50.0, 22.0 ],
					"saved_attribute_attributes" : {
						"valueof" : {
							"parameter_initial" : [ 0.2 ],
							"parameter_initial_enable" : 1,
							"parameter_longname" : "gain",
							"parameter_shortname" : "gain",
							"parameter_type" : 0
						}
					},
					"varname" : "gain"
				}
			},
			{
				"box" : {
					"id" : "obj-4",
					"maxclass" : "newobj",
					"numinlets" : 2,
					"numoutlets" : 0,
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
									"id" : "obj-1",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 5.0, 360.0, 20.0 ],
									"text" : "frequency in, gain in; the sawtooth pair goes out by name"
								}
							},
							{
								"box" : {
									"comment" : "",
									"id" : "obj-2",
									"index" : 1,
									"maxclass" : "inlet",
									"numinlets" : 0,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 30.0, 30.0, 30.0 ]
								}
							},
							{
								"box" : {
									"comment" : "",
									"id" : "obj-3",
									"index" : 2,
									"maxclass" : "inlet",
									"numinlets" : 0,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 260.0, 30.0, 30.0, 30.0 ]
								}
							},
							{
								"box" : {
									"id" : "obj-4",
									"maxclass" : "newobj",
									"numinlets" : 3,
									"numoutlets" : 2,
									"outlettype" : [ "signal", "signal" ],
									"patching_rect" : [ 20.0, 80.0, 100.0, 22.0 ],
									"text" : "dp.phasor~",
									"varname" : "phase"
								}
							},
							{
								"box" : {
									"id" : "obj-5",
									"maxclass" : "newobj",
									"numinlets" : 4,
									"numoutlets" : 2,
									"outlettype" : [ "signal", "signal" ],
									"patching_rect" : [ 20.0, 120.0, 100.0, 22.0 ],
									"text" : "dp.times~ 2",
									"varname" : "doubled"
								}
							},
							{
								"box" : {
									"id" : "obj-6",
									"maxclass" : "newobj",
									"numinlets" : 4,
									"numoutlets" : 2,
									"outlettype" : [ "signal", "signal" ],
									"patching_rect" : [ 20.0, 160.0, 100.0, 22.0 ],
									"text" : "dp.minus~ 1",
									"varname" : "centred"
								}
							},
							{
								"box" : {
									"id" : "obj-7",
									"maxclass" : "newobj",
									"numinlets" : 4,
									"numoutlets" : 2,
									"outlettype" : [ "signal", "signal" ],
									"patching_rect" : [ 20.0, 200.0, 100.0, 22.0 ],
									"text" : "dp.times~",
									"varname" : "saw"
								}
							},
							{
								"box" : {
									"id" : "obj-8",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 250.0, 100.0, 22.0 ],
									"text" : "send~ saw"
								}
							},
							{
								"box" : {
									"id" : "obj-9",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 160.0, 250.0, 100.0, 22.0 ],
									"text" : "send~ saw.hires"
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
									"destination" : [ "obj-4", 0 ],
									"order" : 0,
									"source" : [ "obj-2", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-7", 2 ],
									"midpoints" : [ 269.5, 190.0, 110.5, 190.0 ],
									"order" : 0,
									"source" : [ "obj-3", 0 ]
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
									"destination" : [ "obj-5", 1 ],
									"order" : 0,
									"source" : [ "obj-4", 1 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-6", 0 ],
									"order" : 0,
									"source" : [ "obj-5", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-6", 1 ],
									"order" : 0,
									"source" : [ "obj-5", 1 ]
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
									"destination" : [ "obj-7", 1 ],
									"order" : 0,
									"source" : [ "obj-6", 1 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-8", 0 ],
									"order" : 0,
									"source" : [ "obj-7", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-9", 0 ],
									"order" : 0,
									"source" : [ "obj-7", 1 ]
								}
							}
						],
						"objectsnaponopen" : 1,
						"openinpresentation" : 0,
						"rect" : [ 200.0, 200.0, 400.0, 300.0 ],
						"statusbarvisible" : 2,
						"toolbarvisible" : 1
					},
					"patching_rect" : [ 20.0, 90.0, 100.0, 22.0 ],
					"saved_object_attributes" : {
						"description" : "",
						"digest" : "",
						"globalpatchername" : "",
						"tags" : ""
					},
					"text" : "p voice",
					"varname" : "voice"
				}
			},
			{
				"box" : {
					"id" : "obj-5",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "signal" ],
					"patching_rect" : [ 20.0, 140.0, 100.0, 22.0 ],
					"text" : "receive~ saw",
					"varname" : "saw"
				}
			},
			{
				"box" : {
					"id" : "obj-6",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "signal" ],
					"patching_rect" : [ 160.0, 140.0, 100.0, 22.0 ],
					"text" : "receive~ saw.hires",
					"varname" : "hires"
				}
			},
			{
				"box" : {
					"id" : "obj-7",
					"maxclass" : "ezdac~",
					"numinlets" : 2,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 200.0, 50.0, 22.0 ]
				}
			},
			{
				"box" : {
					"id" : "obj-8",
					"maxclass" : "scope~",
					"numinlets" : 2,
					"numoutlets" : 0,
					"patching_rect" : [ 160.0, 200.0, 50.0, 22.0 ]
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
					"destination" : [ "obj-4", 0 ],
					"order" : 1,
					"source" : [ "obj-2", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-4", 1 ],
					"order" : 1,
					"source" : [ "obj-3", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-7", 0 ],
					"order" : 1,
					"source" : [ "obj-5", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-7", 1 ],
					"order" : 2,
					"source" : [ "obj-5", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-8", 0 ],
					"order" : 3,
					"source" : [ "obj-5", 0 ]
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
