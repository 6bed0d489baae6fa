// dp_refpages PAGES OUT: writes OUT/<object>.maxref.xml for every plug-in on the search path,
// from the object itself and from its page PAGES/<name>.md (dp.plus~ -> plus.md).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "facts.h"
#include "maxref.h"
#include "page.h"
#include "runtime.h"

namespace {

namespace fs = std::filesystem;
using namespace dp::refpages;

// "dp.plus~" -> "plus"
std::string page_stem(const std::string& object) {
  std::string stem = object;
  if (stem.starts_with("dp.")) stem.erase(0, 3);
  if (stem.ends_with("~")) stem.pop_back();
  return stem;
}

// The decisions of the pages that the page's own decisions defer to ("other.md#decisions").
std::vector<std::string> shared_decisions(const fs::path& pages, const Page& page,
                                          const std::string& object) {
  std::vector<std::string> decisions;
  for (const std::string& link : page.links) {
    if (!link.ends_with(".md#decisions")) continue;
    // Cut at the first dot: "family.md#decisions" names the page "family".
    const std::string stem = link.substr(0, link.find('.'));
    // The object's own decisions are already in its page and would appear twice.
    if (stem == page_stem(object)) continue;
    Page shared;
    std::string why;
    // A linked page that cannot be read adds nothing and does not stop the run; its reason is
    // dropped.
    if (read_page((pages / (stem + ".md")).string(), object, &shared, &why))
      decisions.insert(decisions.end(), shared.decisions.begin(), shared.decisions.end());
  }
  return decisions;
}

// Turns links into object names, "minus.md#use" into "dp.minus~", and keeps those found in
// objects, which drops links to other documents. The object itself and repeats are left out, and
// the order is that of the first link.
std::vector<std::string> see_also(const Page& page, const std::string& object,
                                  const std::vector<std::string>& objects) {
  std::vector<std::string> names;
  for (const std::string& link : page.links) {
    const std::string candidate = "dp." + link.substr(0, link.find('.')) + "~";
    if (candidate != object &&
        std::find(objects.begin(), objects.end(), candidate) != objects.end() &&
        std::find(names.begin(), names.end(), candidate) == names.end())
      names.push_back(candidate);
  }
  return names;
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first object that fails; pages written before it stay in
// the output folder.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dp_refpages PAGES_FOLDER OUT_FOLDER\n");
    return 2;
  }
  const fs::path pages = argv[1], out = argv[2];
  std::error_code ec;
  // The error code is not examined here: without the folder no file can be created, and the
  // existence check after writing reports that.
  fs::create_directories(out, ec);
  const std::vector<std::string> objects = standin::list_plugins();
  if (objects.empty()) {
    std::fprintf(stderr, "dp_refpages: no plug-ins on the search path\n");
    return 1;
  }
  for (const std::string& object : objects) {
    std::string why;
    ObjectFacts facts;
    Page page;
    // The page is read only once the facts are in, so why holds the reason of the step that
    // failed.
    if (!object_facts(object, &facts, &why) ||
        !read_page((pages / (page_stem(object) + ".md")).string(), object, &page, &why)) {
      std::fprintf(stderr, "dp_refpages: %s\n", why.c_str());
      return 1;
    }
    const fs::path file = out / (object + ".maxref.xml");
    // The stream is a temporary, closed at the end of this statement and so before the check
    // below. Binary mode keeps line ends as they were generated.
    std::ofstream(file, std::ios::binary) << maxref_xml(
        facts, page, shared_decisions(pages, page, object), see_also(page, object, objects));
    if (!fs::exists(file)) {
      std::fprintf(stderr, "dp_refpages: %s: cannot be written\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
