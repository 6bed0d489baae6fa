// The stand-in host's buffer~ record: the view the readers cast the bound object to comes first.
#pragma once

#include "buffer.h"
#include "buffer_class.h"

namespace standin {

struct BufferRecord {
  t_buffer view;  // first: the objects cast the bound object to t_buffer
  dp::core::buffers::BufferState state;
};

}  // namespace standin
