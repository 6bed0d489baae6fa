// dac~: the audio output. Each signal inlet is an output channel, numbered by the creation
// arguments (1 and 2 when there are none). Every vector, its perform routine copies what
// arrived at each inlet into storage of its own, which the host's programs read through dac.h.
// A nonzero int or "start" switches the signal chain on and 0 or "stop" off, as dphost's --dsp
// does (offline the chain starts on); "open" (the audio settings window) does nothing.
// ezdac~, the output's user-interface box, is the dac~ of channels 1 and 2; messages that
// would switch the audio on or off are taken and ignored, as offline the audio always runs.
#include "dac.h"

#include <algorithm>
#include <string>

#include "box_output.h"
#include "skeleton.h"

namespace {

constexpr int max_channel = 1024;  // the most channels a sound file may carry

struct Channels {
  std::vector<int> numbers;
  std::vector<float> samples;  // one vector per inlet, back to back; sized by the dsp method
  int32_t vector_size = 0;
};

struct Dac {
  t_pxobject header;
  Channels* channels;
};

t_class* the_class;
t_class* ezdac_class;

void* dac_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  if (cls == ezdac_class && argc > 0) {
    error("ezdac~: takes no arguments: it plays channels 1 and 2");
    return nullptr;
  }
  if (argc > standin::max_signal_inlets) {
    error("dac~: %ld channel numbers refused: a dac~ box has at most %d inlets", argc,
          standin::max_signal_inlets);
    return nullptr;
  }
  std::vector<int> numbers;
  for (long k = 0; k < argc; ++k) {
    const t_atom& a = argv[k];
    const double number = atom_getfloatarg(0, 1, &a);
    if (!(number >= 1 && number <= max_channel) || number != static_cast<int>(number)) {
      error("dac~: channel %s refused: channels are whole numbers from 1 to %d",
            standin::atom_text(a).c_str(), max_channel);
      return nullptr;
    }
    numbers.push_back(static_cast<int>(number));
  }
  if (numbers.empty()) numbers = {1, 2};
  auto* x = static_cast<Dac*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, static_cast<int32_t>(numbers.size()));
  x->channels = new Channels{std::move(numbers), {}, 0};
  return x;
}

void dac_free(Dac* x) {
  delete x->channels;
  z_dsp_free(&x->header);
}

t_int* dac_perform(t_int* w) {
  const float* in = dp::perform_vector(w, 1);
  float* kept = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  std::copy_n(in, n, kept);
  return w + 4;
}

void dac_dsp(Dac* x, t_signal** sp, int16_t*) {
  Channels& c = *x->channels;
  c.vector_size = sp[0]->s_n;
  c.samples.assign(c.numbers.size() * static_cast<size_t>(c.vector_size), 0.0f);
  for (size_t k = 0; k < c.numbers.size(); ++k)
    dsp_add(dac_perform, 3, sp[k]->s_vec, c.samples.data() + k * c.vector_size,
            static_cast<t_int>(c.vector_size));
}

void dac_assist(Dac* x, void*, int32_t which, int32_t index, char* text) {
  const std::vector<int>& numbers = x->channels->numbers;
  if (which == ASSIST_INLET && index >= 0 && index < static_cast<int32_t>(numbers.size()))
    std::sprintf(text, "(signal) Channel %d", numbers[index]);
}

void ezdac_switch(Dac*, t_symbol*, long, t_atom*) {}

void switch_chain(bool on) {
  if (standin::Graph* graph = standin::current_graph()) graph->set_dsp(on);
}

void dac_int(Dac*, int32_t value) { switch_chain(value != 0); }
void dac_start(Dac*) { switch_chain(true); }
void dac_stop(Dac*) { switch_chain(false); }
void dac_open(Dac*) {}

void dac_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(dac_new), reinterpret_cast<method>(dac_free), sizeof(Dac),
        nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(dac_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(dac_assist), "assist", A_CANT, 0);
  if (cls == &ezdac_class) {
    for (const char* selector : {"int", "start", "stop", "startwindow"})
      addmess(reinterpret_cast<method>(ezdac_switch), selector, A_GIMME, 0);
  } else {
    addint(reinterpret_cast<method>(dac_int));
    addmess(reinterpret_cast<method>(dac_start), "start", A_NOTHING);
    addmess(reinterpret_cast<method>(dac_stop), "stop", A_NOTHING);
    addmess(reinterpret_cast<method>(dac_open), "open", A_NOTHING);
  }
  z_add_signalmethod();
}

const Dac* dac_record(const standin::Instance& box) {
  if (!box.cls || (box.cls != the_class && box.cls != ezdac_class) || !box.record ||
      box.released)
    return nullptr;
  return reinterpret_cast<const Dac*>(box.record);
}

}  // namespace

namespace standin {

std::vector<int> dac_channels(const Instance& box) {
  const Dac* x = dac_record(box);
  return x ? x->channels->numbers : std::vector<int>{};
}

const float* dac_samples(const Instance& box, int inlet) {
  const Dac* x = dac_record(box);
  if (!x || inlet < 0 || inlet >= static_cast<int>(x->channels->numbers.size()) ||
      x->channels->samples.empty())
    return nullptr;
  return x->channels->samples.data() + static_cast<size_t>(inlet) * x->channels->vector_size;
}

}  // namespace standin

static const bool registered =
    (standin::register_host_class("dac~", [] { dac_setup(&the_class); }),
     standin::register_host_class("ezdac~", [] { dac_setup(&ezdac_class); }), true);
