// nimba-gpo search --criteria FILE: one GPO search, as the Search GPO dialog runs it.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "search/criteria_file.h"
#include "search/gpo_search.h"
#include "search/gpo_path_set.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

// Reads the whole criteria source into `text` as raw bytes; "-" means standard input. Only a file
// that cannot be opened is reported, with its name.
Status ReadCriteria(const std::string& file, std::string* text) {
  if (file == "-") {
    text->assign(std::istreambuf_iterator<char>(std::cin), {});
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return Failure("cannot read the criteria file " + file);
  text->assign(std::istreambuf_iterator<char>(in), {});
  return {};
}

Status RunSearch(Session& session, const Invocation& invocation) {
  // Without --criteria this is a usage error, so nothing is read or searched.
  if (!invocation.Has("--criteria")) return Usage("search needs --criteria FILE (\"-\" for standard input)");
  const std::string file = invocation.Value("--criteria");
  std::string text;
  NIMBA_GPO_TRY(ReadCriteria(file, &text));
  plat::Expected<CriteriaRows> rows = ReadCriteriaText(text);
  // Parse errors are prefixed with where the text came from, "standard input" for "-", so a bad
  // line can be found.
  if (!rows) return Failure((file == "-" ? std::string("standard input") : file) + ": " + rows.Message());

  // The parsed rows become search records, and one search runs against the session's controller;
  // the outcome carries hits and problems together.
  const GpoSearchOutcome found = RunGpoSearch(session.controller(), BuildSearchRecords(*rows));
  // A search that met trouble may miss GPOs: it is no answer.
  for (std::size_t i = 1; i < found.problems.size(); ++i) session.err() << found.problems[i].Message() << "\n";
  // Problems after the first were already written to the error stream; the first becomes the
  // failure, so each appears once and no hits are printed.
  if (!found.problems.empty()) return Failure(found.problems.front().Message());

  if (session.json()) {
    nlohmann::json json = nlohmann::json::array();
    for (const GpoSearchHit& hit : found.hits) {
      // The GPO key comes from the hit's path and is wrapped in braces to form the "guid" field,
      // e.g. key K gives "{K}".
      const std::string key = GpoPathSet::GpoKey(hit.path);
      json.push_back({{"guid", "{" + key + "}"}, {"name", hit.name}, {"path", hit.path}});
    }
    session.PrintJson(json);
    return {};
  }
  // Plain output is the display names only, one per line, in the order the search returned them.
  for (const GpoSearchHit& hit : found.hits) session.out() << hit.name << "\n";
  return {};
}

}  // namespace

const Verb& SearchVerb() {
  // Built once on first call; every later call returns the same object.
  static const Verb verb{
      .name = "search",
      .summary = "the GPOs that match criteria on their names, GUIDs and registry settings",
      .details =
          "Runs one search as the console's Search GPO dialog does and prints the display names of\n"
          "the GPOs found, one per line, in the dialog's order (--json: GUID, name and path of each).\n"
          "FILE (\"-\": standard input) holds one criterion per line: the seven columns of the\n"
          "dialog's criteria list separated by tabs, as its rows show them:\n"
          "  Search For  \"GPO Name\", \"GPO GUID\" or \"Registry\"\n"
          "  Section     \"User\" or \"Computer\" for Registry, else empty\n"
          "  Reg Key, Reg Name   patterns (\"*\" any text; the last part ends the text)\n"
          "  Condition   \"==\", \"<\", \">\", \"<=\" or \">=\" (numbers only)\n"
          "  Value       a name, GUID, number or text pattern; \"*\" or empty: anything\n"
          "  Logic       \"AND\" or \"OR\": joins the row to the next one of its kind\n"
          "Names, User and Computer rows are combined in that order, each kind's last Logic joining it\n"
          "to the next. A file that is not criteria fails with its line; a search that cannot read\n"
          "the directory or a GPO's policy file fails with the reason.",
      .options = {{"--criteria", "FILE", "the criteria, one per line (\"-\": standard input)"}},
      .run = &RunSearch,
  };
  return verb;
}

}  // namespace nimba::gpo
