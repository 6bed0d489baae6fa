/*
 * Writes the XML in one forward pass over a string stream, joining two sources. The object's facts
 * decide which inlets, outlets and messages appear; the page supplies their prose through table
 * lookups, and its box line supplies the argument names. A lookup that finds nothing gives empty
 * text, so a sparse page still yields every section element. Page prose goes through xml_text,
 * which strips Markdown first and escapes afterwards, while names and help texts go through escape
 * alone. The helpers share no state, so they can be called in any order.
 */
#include "maxref.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace dp::refpages {
namespace {

// Fits both element text and double-quoted attribute values, since the quote is replaced too. Each
// input character is looked at once, so the ampersand of an added entity is not escaped again.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The first sentence: up to the first ". " or ": " outside a code span (the whole text if none).
std::string first_sentence(const std::string& text) {
  bool code = false;
  for (size_t k = 0; k + 1 < text.size(); ++k) {
    if (text[k] == '`') code = !code;
    // The space after the period is required, so a number such as 0.5 does not end the sentence.
    // The period itself is kept in the result.
    if (!code && text[k] == '.' && text[k + 1] == ' ') return text.substr(0, k + 1);
  }
  return text;
}

std::string with_period(std::string text) {
  // Empty text stays empty, so a missing description does not become a lone period.
  if (!text.empty() && text.back() != '.' && text.back() != ')') text += '.';
  return text;
}

// A digest is one short line: the first sentence, cut at its first colon or semicolon when it
// runs long.
std::string digest_of(const std::string& text) {
  std::string sentence = with_period(first_sentence(text));
  if (!sentence.empty() && std::islower(static_cast<unsigned char>(sentence[0])))
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  // The limit counts bytes and includes a period added above.
  if (sentence.size() <= 120) return sentence;
  bool code = false;
  for (size_t k = 0; k + 1 < sentence.size(); ++k) {
    if (sentence[k] == '`') code = !code;
    // The mark must be followed by a space, and a period takes its place: a long "Sets the mode: 0
    // is off, ..." becomes "Sets the mode."
    if (!code && (sentence[k] == ':' || sentence[k] == ';') && sentence[k + 1] == ' ')
      return sentence.substr(0, k) + ".";
  }
  return sentence;
}

// The selectors a table cell names: code spans and quoted words, each by its first word; a
// cell about a number stands for int and float.
std::vector<std::string> selectors_in(const std::string& cell) {
  std::vector<std::string> found;
  for (size_t k = 0; k < cell.size(); ++k) {
    const char open = cell[k];
    if (open != '`' && open != '"') continue;
    // A span closes with the same character that opened it. Without a partner the scan ends and
    // keeps what was found so far.
    const size_t close = cell.find(open, k + 1);
    if (close == std::string::npos) break;
    const std::string inside = cell.substr(k + 1, close - k - 1);
    size_t end = 0;
    // Takes the leading run of letters, digits and underscores, so `set 1 2` gives set. A span
    // that starts with a digit or a sign gives nothing.
    while (end < inside.size() &&
           (std::isalnum(static_cast<unsigned char>(inside[end])) || inside[end] == '_'))
      ++end;
    if (end > 0 && std::isalpha(static_cast<unsigned char>(inside[0])))
      found.push_back(inside.substr(0, end));
    // Moves to the closing mark, which would otherwise be taken as the start of another span.
    k = close;
  }
  if (cell.find("number") != std::string::npos) {
    found.push_back("int");
    found.push_back("float");
  }
  return found;
}

struct Row {
  std::string inlet;   // as written, "" when the table has no inlet column
  std::string effect;  // inline Markdown
};

std::vector<Row> rows_for(const Page& page, const std::string& selector) {
  std::vector<Row> rows;
  for (const Table& table : page.tables) {
    const int name = table.column({"Selector", "Message"});
    if (name < 0) continue;
    const int inlet = table.column({"Inlet"});
    for (const auto& row : table.rows) {
      // A row can be shorter than its header. Past this check it has at least one cell, which
      // row.back() below relies on.
      if (static_cast<int>(row.size()) <= name) continue;
      const std::vector<std::string> names = selectors_in(row[static_cast<size_t>(name)]);
      if (std::find(names.begin(), names.end(), selector) == names.end()) continue;
      // The last cell is taken as the effect whatever its header says. A row whose cell names
      // several selectors is found for each of them.
      rows.push_back({inlet >= 0 && inlet < static_cast<int>(row.size())
                          ? row[static_cast<size_t>(inlet)]
                          : "",
                      row.back()});
    }
  }
  return rows;
}

// The description column of a port's row in the page's inlet or outlet table.
std::string port_text(const Page& page, const char* kind, int index) {
  for (const Table& table : page.tables) {
    // The table is recognised by having kind as its very first header; the index is then compared
    // as text, so the cell must hold just the number.
    if (table.column({kind}) != 0 || table.header.size() < 2) continue;
    for (const auto& row : table.rows)
      if (!row.empty() && row[0] == std::to_string(index) && row.size() >= 2) return row[1];
  }
  return "";
}

std::string port_type(const Port& port) {
  if (port.help.starts_with("(")) {
    // A help text such as "(signal) Frequency" gives the type signal. Without a closing
    // parenthesis the signal flag decides.
    const size_t close = port.help.find(')');
    if (close != std::string::npos) return port.help.substr(1, close - 1);
  }
  return port.signal ? "signal" : "message";
}

struct Argument {
  std::string name;
  bool optional;
};

// The arguments of the box text in backticks at the start of the box line: "`dp.x~ NAME [a [b]]`".
std::vector<Argument> box_arguments(const std::string& box_line) {
  std::vector<Argument> arguments;
  // The search starts at 1 because position 0 holds the opening backtick. An empty box line finds
  // nothing and gives no arguments.
  const size_t end = box_line.find('`', 1);
  if (end == std::string::npos) return arguments;
  const std::string text = box_line.substr(1, end - 1);
  const size_t space = text.find(' ');
  if (space == std::string::npos) return arguments;
  int depth = 0;
  std::string word;
  bool word_optional = false;
  // Stores the word gathered so far. It may be called on an empty word, which happens when a
  // bracket and a space are adjacent.
  auto finish = [&]() {
    if (!word.empty()) arguments.push_back({word, word_optional});
    word.clear();
  };
  // Traced on "NAME [a [b]]": NAME ends at depth 0 and is required, a starts at depth 1 and b at
  // depth 2, so both are optional.
  for (size_t k = space + 1; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '[') {
      finish();
      ++depth;
    } else if (c == ']') {
      finish();
      --depth;
    } else if (c == ' ') {
      finish();
    } else {
      // The depth is noted at the first character, because a closing bracket ends the word before
      // the depth drops.
      if (word.empty()) word_optional = depth > 0;
      word += c;
    }
  }
  finish();
  return arguments;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Links become their text and "**" marks go; code spans are left for xml_text.
std::string plain_markdown(const std::string& markdown) {
  std::string text;
  for (size_t k = 0; k < markdown.size(); ++k) {
    if (markdown.compare(k, 2, "**") == 0) {
      ++k;
      continue;
    }
    if (markdown[k] == '[') {
      const size_t close = markdown.find("](", k);
      const size_t end = close == std::string::npos ? close : markdown.find(')', close);
      // A further "[" before the "](" means this bracket does not open the link, so it is copied
      // as it stands. In "[0] see [b](c)" the first bracket is kept and only the second becomes b.
      if (end != std::string::npos && markdown.find('[', k + 1) > close) {
        text += markdown.substr(k + 1, close - k - 1);
        k = end;
        continue;
      }
    }
    text += markdown[k];
  }
  return text;
}

}  // namespace

std::string xml_text(const std::string& markdown) {
  const std::string text = plain_markdown(markdown);
  std::string out;
  size_t start = 0;
  bool code = false;
  // Each backtick switches between plain text and code, so "a `b` c" gives a, then b inside <m>,
  // then c. The part after the last backtick is written before the loop ends, and each <m> is
  // closed in the same step that opens it.
  while (true) {
    const size_t tick = text.find('`', start);
    const std::string part = text.substr(start, tick == std::string::npos ? tick : tick - start);
    out += code ? "<m>" + escape(part) + "</m>" : escape(part);
    if (tick == std::string::npos) break;
    code = !code;
    start = tick + 1;
  }
  return out;
}

std::string maxref_xml(const ObjectFacts& facts, const Page& page,
                       const std::vector<std::string>& shared_decisions,
                       const std::vector<std::string>& see_also) {
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";
  x << "<!-- Made by tools/refpages from the object itself (inlets, outlets, help texts,\n"
       "     messages) and from docs/objects/; edit the Markdown page, not this file. -->\n";
  x << "<c74object name=\"" << escape(facts.name) << "\" module=\"dp\" category=\"dp\">\n";
  const std::string intro = page.introduction.empty() ? "" : page.introduction.front();
  x << "  <digest>" << xml_text(digest_of(intro)) << "</digest>\n";
  x << "  <description>";
  for (size_t k = 0; k < page.introduction.size(); ++k)
    x << (k ? " " : "") << xml_text(page.introduction[k]);
  // The separating space is needed only when introduction text came before the box line.
  if (!page.box_line.empty()) x << (intro.empty() ? "" : " ") << xml_text(page.box_line);
  x << "</description>\n";
  x << "  <metadatalist>\n"
       "    <metadata name=\"author\">dp</metadata>\n"
       "    <metadata name=\"tag\">dp</metadata>\n"
       "    <metadata name=\"tag\">MSP</metadata>\n"
       "  </metadatalist>\n";

  // Both port lists share this shape. The digest comes from the object's own help text and the
  // description from the page's table, matched by the port's index.
  auto ports = [&](const char* list, const char* element, const char* kind,
                   const std::vector<Port>& items) {
    x << "  <" << list << ">\n";
    for (const Port& p : items) {
      x << "    <" << element << " id=\"" << p.index << "\" type=\"" << escape(port_type(p))
        << "\">\n";
      x << "      <digest>" << escape(p.help) << "</digest>\n";
      x << "      <description>" << xml_text(port_text(page, kind, p.index)) << "</description>\n";
      x << "    </" << element << ">\n";
    }
    x << "  </" << list << ">\n";
  };
  ports("inletlist", "inlet", "Inlet", facts.inlets);
  ports("outletlist", "outlet", "Outlet", facts.outlets);

  x << "  <objarglist>\n";
  const std::vector<Argument> arguments = box_arguments(page.box_line);
  for (size_t k = 0; k < arguments.size(); ++k) {
    // Types are matched to names by position, and a name beyond the known types gets an empty
    // type.
    std::string type = k < facts.creation.size() ? facts.creation[k] : "";
    // A final "list?" covers its own position and all later ones. With the types symbol and
    // "list?", argument 0 is a symbol and arguments 1, 2 and on are atoms.
    if (!facts.creation.empty() && facts.creation.back() == "list?" &&
        k + 1 >= facts.creation.size())
      type = "atom";
    if (type.ends_with("?")) type.pop_back();
    x << "    <objarg name=\"" << escape(lower(arguments[k].name)) << "\" optional=\""
      << (arguments[k].optional ? 1 : 0) << "\" type=\"" << escape(type) << "\"/>\n";
  }
  x << "  </objarglist>\n";

  x << "  <methodlist>\n";
  for (const Message& m : facts.messages) {
    x << "    <method name=\"" << escape(m.selector) << "\">\n";
    x << "      <arglist>\n";
    // Copied by value because the trailing "?" is removed: "list?" is written as an optional
    // argument named atoms with type list.
    for (std::string type : m.arguments) {
      const bool optional = type.ends_with("?");
      if (optional) type.pop_back();
      x << "        <arg name=\"" << (type == "list" ? "atoms" : "value") << "\" optional=\""
        << (optional ? 1 : 0) << "\" type=\"" << type << "\"/>\n";
    }
    x << "      </arglist>\n";
    const std::vector<Row> rows = rows_for(page, m.selector);
    std::string description;
    // Rows are joined in page order, each prefixed with its inlet when the table gives one: inlet
    // 0 with effect "Sets the rate" reads "Inlet 0: Sets the rate."
    for (const Row& r : rows) {
      if (!description.empty()) description += ' ';
      if (r.inlet == "any")
        description += "Any inlet: ";
      else if (!r.inlet.empty())
        description.append("Inlet ").append(r.inlet).append(": ");
      description += with_period(r.effect);
    }
    // With no row on the page, the first inlet that takes the message is the only description; the
    // digest then stays empty.
    if (!m.inlets.empty() && rows.empty())
      description = "At inlet " + std::to_string(m.inlets.front()) + ".";
    x << "      <digest>" << (rows.empty() ? "" : xml_text(digest_of(rows.front().effect)))
      << "</digest>\n";
    x << "      <description>" << xml_text(description) << "</description>\n";
    x << "    </method>\n";
  }
  x << "  </methodlist>\n";

  x << "  <discussion>\n";
  // The page's own decisions come before the shared ones.
  for (const std::vector<std::string>* list : {&page.decisions, &shared_decisions})
    for (const std::string& d : *list) x << "    <p>" << xml_text(d) << "</p>\n";
  x << "  </discussion>\n";
  x << "  <seealsolist>\n";
  for (const std::string& name : see_also) x << "    <seealso name=\"" << escape(name) << "\"/>\n";
  x << "  </seealsolist>\n";
  x << "</c74object>\n";
  return x.str();
}

}  // namespace dp::refpages
