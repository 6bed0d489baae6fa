// A reference page in the host's XML format (.maxref.xml), made from what the object says about
// itself and from its hand-written Markdown page.
#pragma once

#include <string>
#include <vector>

#include "facts.h"
#include "page.h"

namespace dp::refpages {

// `shared_decisions` are decisions of pages the object's page defers to (the common page of a
// family); `see_also` the other objects its page links to.
std::string maxref_xml(const ObjectFacts& facts, const Page& page,
                       const std::vector<std::string>& shared_decisions,
                       const std::vector<std::string>& see_also);

// Markdown inline text as XML text: code spans become <m> elements, links their text, emphasis
// plain; everything else is escaped.
std::string xml_text(const std::string& markdown);

}  // namespace dp::refpages
