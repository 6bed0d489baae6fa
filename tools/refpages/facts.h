// What an object says about itself in the stand-in host: its inlets and outlets with their help
// texts, its creation argument kinds and the messages it registered, in registration order.
#pragma once

#include <string>
#include <vector>

namespace dp::refpages {

struct Port {
  int index = 0;
  bool signal = false;
  std::string help;  // the assist text, byte for byte ("" when the object writes none)
};

struct Message {
  std::string selector;
  std::vector<std::string> arguments;  // "int", "float", "symbol", "list"; optional ones end in "?"
  std::vector<int> inlets;             // the number-only inlet of an "int N"/"float N" handler
};

struct ObjectFacts {
  std::string name;
  std::vector<std::string> creation;  // argument kinds as above
  std::vector<Port> inlets, outlets;
  std::vector<Message> messages;
};

// Loads the object's class from the search path and creates an instance to ask (placeholder
// arguments where it requires some). False, with the reason, when it cannot be created.
bool object_facts(const std::string& name, ObjectFacts* facts, std::string* why);

}  // namespace dp::refpages
