// The Max SDK's headers, as every file of max_api/ includes them, and the plug-in's box.
#pragma once

#include <string>

#include "ext.h"
#include "ext_obex.h"
#include "z_dsp.h"

#include "bridge.h"

namespace dpmax::max {

// A box of the plug-in's class: Max's signal-object header, then the binding's instance.
struct Box {
  t_pxobject header;
  void* instance;
  void* number_proxy;  // the number inlet's proxy, when the object made one
  long proxy_inlet;    // written by Max's proxies; proxy_getinlet is what is read
};

// The plug-in's class, once made, and its name.
t_class*& box_class();
std::string& class_name();

}  // namespace dpmax::max
