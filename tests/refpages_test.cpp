// The reference pages under docs/refpages/: each parses, names every inlet and outlet the
// object has with the object's own help text, lists only messages the object understands, and
// is exactly what the generator makes now from the objects and docs/objects/.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classes.h"
#include "run_program.h"
#include "runtime.h"

namespace {

namespace fs = std::filesystem;
using dp::test::read_whole_file;

// DP_SOURCE_DIR has to expand to a quoted string, because the compiler joins it to the literal
// after it.
const fs::path committed = DP_SOURCE_DIR "/docs/refpages";

// Owns one parsed page. The xmlNodePtr values reached from its root point into this tree, so they
// are valid only while the XmlDoc lives. A file that does not parse leaves doc null, which the
// caller has to test before asking for the root.
struct XmlDoc {
  explicit XmlDoc(const fs::path& file)
      : doc(xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING), xmlFreeDoc) {
  }
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc;
};

// xmlGetProp hands back an allocated copy, so the text is copied into the string before xmlFree
// releases it. A missing attribute comes out as "", the same as an empty one.
std::string attribute(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// Joins the text of the node and all its descendants. A null node gives "", so content(child(...))
// on an absent element reads as empty text and the comparison fails instead of the program.
std::string content(xmlNodePtr node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// Looks at direct children only and keeps document order, which the port check relies on when it
// pairs position k with id k. A null parent gives an empty list, so lookups can be chained through
// an absent element.
std::vector<xmlNodePtr> children(xmlNodePtr node, const char* name) {
  std::vector<xmlNodePtr> found;
  for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE &&
        xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(name)) == 0)
      found.push_back(c);
  return found;
}

xmlNodePtr child(xmlNodePtr node, const char* name) {
  const auto found = children(node, name);
  return found.empty() ? nullptr : found.front();
}

std::vector<std::string> objects() {
  standin::add_search_path(DP_BIN_DIR);
  return standin::list_plugins();
}

// An instance to ask: created bare, or with a name where the object requires one.
standin::Instance* create(standin::Graph& graph, const std::string& object) {
  standin::Instance* instance = graph.create(object);
  return instance ? instance : graph.create(object + " name");
}

// Numbers and bang are kept in handler fields of their own, not under a symbol, so they are asked
// for first. For int and float a handler on a single inlet is enough.
bool understands(const t_class& cls, const std::string& selector) {
  if (selector == "int") return cls.int_handler || !cls.int_inlet_handlers.empty();
  if (selector == "float") return cls.float_handler || !cls.float_inlet_handlers.empty();
  if (selector == "bang") return cls.bang_handler != nullptr;
  return cls.find(gensym(selector.c_str())) != nullptr;
}

TEST(ReferencePages, EachParsesAndNamesEveryInletAndOutletWithItsHelpText) {
  const std::vector<std::string> names = objects();
  ASSERT_FALSE(names.empty());
  for (const std::string& object : names) {
    SCOPED_TRACE(object);
    const XmlDoc xml(committed / (object + ".maxref.xml"));
    // An ASSERT leaves the whole test, so the objects after this one go unchecked; the EXPECT
    // lines let the loop go on.
    ASSERT_TRUE(xml.doc) << "does not parse";
    xmlNodePtr root = xmlDocGetRootElement(xml.doc.get());
    ASSERT_TRUE(root && xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("c74object")) == 0);
    EXPECT_EQ(attribute(root, "name"), object);
    EXPECT_FALSE(content(child(root, "digest")).empty());

    standin::Graph graph;
    standin::Instance* instance = create(graph, object);
    ASSERT_NE(instance, nullptr);
    struct Ports {
      const char* list;
      const char* element;
      int which;
      int count;
    };
    for (const Ports& p :
         {Ports{"inletlist", "inlet", ASSIST_INLET, instance->inlet_count()},
          Ports{"outletlist", "outlet", ASSIST_OUTLET, instance->outlet_count()}}) {
      const auto ports = children(child(root, p.list), p.element);
      // Has to stop on a mismatch: the loop below indexes ports by the object's own count and
      // would run past the end of a shorter list.
      ASSERT_EQ(static_cast<int>(ports.size()), p.count) << p.list;
      for (int k = 0; k < p.count; ++k) {
        EXPECT_EQ(attribute(ports[static_cast<size_t>(k)], "id"), std::to_string(k));
        EXPECT_EQ(content(child(ports[static_cast<size_t>(k)], "digest")),
                  instance->assist(p.which, k).value_or(""))
            << p.element << " " << k;
      }
    }
    std::string why;
    const t_class* cls = standin::find_class(object, &why);
    ASSERT_NE(cls, nullptr) << why;
    const auto methods = children(child(root, "methodlist"), "method");
    // A page without methods fails if its class registered anything. dp.sqrt~ is excepted: it
    // registers only setup, z_add_signalmethod, dsp and assist, none of them a message to
    // document.
    EXPECT_FALSE(methods.empty() && !cls->registrations.empty() && object != "dp.sqrt~");
    for (xmlNodePtr m : methods)
      EXPECT_TRUE(understands(*cls, attribute(m, "name"))) << attribute(m, "name");
  }
}

TEST(ReferencePages, CommittedFilesAreWhatTheGeneratorMakesNow) {
  dp::test::ScratchFolder scratch;
  const fs::path made = scratch.path() / "refpages";
  const auto run = dp::test::run_program(
      DP_REFPAGES_PROGRAM, {DP_SOURCE_DIR "/docs/objects", made.string()}, scratch.path());
  // If the generator failed, its folder might not exist, and the directory iterator below would
  // throw instead of showing the generator's error text.
  ASSERT_EQ(run.status, 0) << run.err;
  // Keyed by bare file name, so the two folders compare whatever their paths and whatever order
  // the iterator delivers.
  std::map<std::string, std::string> fresh, kept;
  for (const auto& e : fs::directory_iterator(made))
    fresh[e.path().filename()] = read_whole_file(e.path());
  for (const auto& e : fs::directory_iterator(committed))
    kept[e.path().filename()] = read_whole_file(e.path());
  EXPECT_EQ(fresh.size(), objects().size());
  for (const auto& [name, text] : fresh) {
    EXPECT_TRUE(kept.count(name)) << name
                                  << " is missing from docs/refpages (ninja -C build refpages)";
    // Without this test kept[name] would insert an empty page for the absent name and report a
    // second failure for it.
    if (kept.count(name)) {
      EXPECT_TRUE(kept[name] == text) << name << " differs from what the generator makes now; "
                                      << "run ninja -C build refpages and commit the result";
    }
  }
  // The opposite direction: a page left behind after its object was removed or renamed shows up
  // here.
  for (const auto& [name, text] : kept)
    EXPECT_TRUE(fresh.count(name)) << name << " in docs/refpages belongs to no object";
}

}  // namespace
