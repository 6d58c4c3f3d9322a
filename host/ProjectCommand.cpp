/*
 * Lists, adds, writes out and removes the items of a project file. An item is addressed by type,
 * name and path together, which FindItem turns into the ID the project's own calls take.
 * RunProjectCommand checks the arguments before it opens the project, so a usage error leaves the
 * file untouched, and only add may create one.
 */
#include "host/ProjectCommand.h"

#include <cstdio>
#include <fstream>

#include "host/FileText.h"
#include "host/HostError.h"
#include "host/PendingOutput.h"
#include "host/ProjectFile.h"
#include "host/Text.h"

namespace zrhost {
namespace {

// NAME [FILE] and the options of one item command.
struct ItemArguments {
  // NAME first; for add, the path of the definition file follows as words[1].
  std::vector<std::string> words;
  // Without --type and --path, a command means a Report in the root folder.
  std::wstring type = L"Report";
  std::wstring path = L"/";
  std::string output;  // get: - or empty for standard output
};

// Parsing starts at from, past FILE and the command word. Options and words may come in any order.
// wordCount is 1 for get and remove and 2 for add, and words holds exactly that many on return, so
// callers index it without a check.
ItemArguments ReadItemArguments(const std::vector<std::string>& args, size_t from, size_t wordCount,
                                const std::string& command) {
  ItemArguments out;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool option = arg == "--type" || arg == "--path" || arg == "--output" || arg == "-o";
    if (option) {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      if ((arg == "--output" || arg == "-o") && command != "get") throw UsageError(arg + " is for project ... get");
      // The next argument is the value even when it starts with a dash, so "-o -" stores "-".
      const std::string& value = args[++i];
      if (arg == "--type") out.type = Widen(value);
      if (arg == "--path") out.path = Widen(value);
      if (arg == "--output" || arg == "-o") out.output = value;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError("unknown option " + arg);
    } else {
      out.words.push_back(arg);
    }
  }
  if (out.words.size() != wordCount) {
    throw UsageError("project ... " + command + (wordCount == 1 ? " takes NAME" : " takes NAME DEFINITION"));
  }
  // List separates its columns with tabs, so a tab in a name would shift them. Indexing words[0]
  // is valid because the count was checked above.
  if (out.words[0].empty() || out.words[0].find('\t') != std::string::npos) {
    throw UsageError("an item name must not be empty nor hold a tab");
  }
  return out;
}

// The heading is printed for an empty project too, so the first line of the output is never an
// item.
int List(ProjectPtr project) {
  const uint32_t count = project->get_ItemCount();
  std::printf("ID\tTYPE\tPATH\tNAME\n");
  for (uint32_t i = 0; i < count; ++i) {
    fbl::String id, name, path, type, comment;
    project->GetItem(i, id, name, path, type, comment);
    std::printf("%s\t%s\t%s\t%s\n", Narrow(id.wstr()).c_str(), Narrow(type.wstr()).c_str(),
                Narrow(path.wstr()).c_str(), Narrow(name.wstr()).c_str());
  }
  return 0;
}

// A query item is a property tree, as the reports read it; the SQL of a .sql file stored as
// it is would leave every report of it with "no query to run".
void RequireQueryTree(const ItemArguments& a, const std::wstring& text) {
  // The type is compared exactly; items of other types are stored without a look at their text.
  if (a.type != L"Query") return;
  // Blanks and a byte order mark may come before the tree. "\n<properties>" passes with first = 1,
  // "SELECT 1" is refused for its S, and an empty or blank text is refused because first is npos.
  const size_t first = text.find_first_not_of(L" \t\r\n\uFEFF");
  if (first != std::wstring::npos && text[first] == L'<') return;
  throw HostError("a Query item holds its SQL in a property tree, <properties><query value=\"SELECT ...\"/></properties>; " +
                  a.words[1] + " is not one");
}

int Add(ProjectPtr project, const ItemArguments& a, const std::wstring& text) {
  const std::wstring name = Widen(a.words[0]);
  // All three parts must match for a clash, so the same name may exist under another type or path.
  if (!FindItem(*project, a.type, name, a.path).empty()) {
    throw HostError("the project already holds " + Narrow(a.type) + " \"" + a.words[0] + "\" in " + Narrow(a.path) +
                    "; remove it first");
  }
  // Storing takes two steps: AddItem makes the item, put_ItemData fills it. If the second fails,
  // the item is deleted again so that no entry without a definition stays in the project.
  const fbl::String id = project->AddItem(a.path, a.type, name);
  if (id.isEmpty() || !project->put_ItemData(id, text)) {
    if (!id.isEmpty()) project->DeleteItem(id);
    throw HostError("cannot store \"" + a.words[0] + "\" in the project (is the file read-only?)");
  }
  std::printf("added %s \"%s\" (ID %s)\n", Narrow(a.type).c_str(), a.words[0].c_str(), Narrow(id.wstr()).c_str());
  return 0;
}

// Shared by Get and Remove; it raises HostError instead of returning an empty ID, so neither
// passes one on to the project.
std::wstring ExistingItem(ProjectPtr& project, const ItemArguments& a) {
  const std::wstring id = FindItem(*project, a.type, Widen(a.words[0]), a.path);
  if (id.empty()) {
    throw HostError("the project holds no " + Narrow(a.type) + " \"" + a.words[0] + "\" in " + Narrow(a.path));
  }
  return id;
}

int Get(ProjectPtr project, const ItemArguments& a) {
  // The item is found and read before the output is made, so a wrong name creates no temporary
  // file and leaves the target as it was.
  const std::string text = Narrow(project->get_ItemData(ExistingItem(project, a)).wstr());
  PendingOutput output(a.output.empty() ? "-" : a.output);
  std::ofstream file(output.TemporaryPath(), std::ios::binary);
  file << text;
  // close flushes what is still buffered, so the test below also catches a write that fails late,
  // such as on a full disk. It must come before Commit, which renames or copies the file as it
  // stands.
  file.close();
  if (!file) throw HostError("cannot write " + a.output);
  output.Commit();
  return 0;
}

int Remove(ProjectPtr project, const ItemArguments& a) {
  if (!project->DeleteItem(ExistingItem(project, a))) throw HostError("cannot remove \"" + a.words[0] + "\"");
  std::printf("removed %s \"%s\"\n", Narrow(a.type).c_str(), a.words[0].c_str());
  return 0;
}

}  // namespace

int RunProjectCommand(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("project takes FILE and one of list, add, get, remove");
  const std::string& file = args[0];
  const std::string& command = args[1];
  if (command == "list") {
    if (args.size() != 2) throw UsageError("project ... list takes nothing more");
    return List(OpenProjectFile(file, false));
  }
  if (command == "add") {
    const ItemArguments a = ReadItemArguments(args, 2, 2, command);
    // Read before the project file is made, so a wrong path leaves no empty project behind.
    const std::wstring text = Widen(ReadFileText(a.words[1], "definition file"));
    RequireQueryTree(a, text);
    return Add(OpenProjectFile(file, true), a, text);
  }
  if (command == "get" || command == "remove") {
    const ItemArguments a = ReadItemArguments(args, 2, 1, command);
    // The project is opened without create: reading or removing an item makes no sense in a new
    // file, and a mistyped name must not leave one.
    ProjectPtr project = OpenProjectFile(file, false);
    return command == "get" ? Get(project, a) : Remove(project, a);
  }
  throw UsageError("unknown project command \"" + command + "\" (list, add, get, remove)");
}

}  // namespace zrhost
