/*
 * Builds the two help texts of the program as strings and leaves the printing to the caller.
 * Synopsis lines are constants and the long sections come from functions; the two public functions
 * join these pieces in a fixed order, so a change to a shared piece reaches both texts. Each piece
 * ends with its own line break, and whoever joins them adds one more where a blank line should
 * stand. The list of output formats is fetched when a text is built; the rest is fixed wording.
 */
#include "host/Usage.h"

#include "host/OutputFormats.h"

namespace zrhost {

namespace {

// Stands first under "Usage:" in both help texts. The two forms differ in where the definition
// comes from: a file needs a query beside it, while a report stored in a project may bring its
// own, which is why --query is in brackets only in the second form.
const char* const kRenderLine =
    "  zreport render DEFINITION --data SOURCE (--query SQL | --query-file FILE) -o OUTPUT [options]\n"
    "  zreport render --project PROJECT --report NAME --data SOURCE [--query SQL] -o OUTPUT [options]\n";
// Covers both printing commands and follows the render lines in both help texts. The second line
// of the print form is indented to continue the first, so a new option should keep that column.
const char* const kPrintLines =
    "  zreport print DEFINITION --data SOURCE (--query SQL | --query-file FILE) [--printer NAME]\n"
    "               [--pages RANGE] [--copies N] [options]\n"
    "  zreport printers\n";
// Used in the full help text alone. The brackets around --type and --path stand after the closing
// parenthesis because they apply to add, get and remove alike, whereas -o belongs to get.
const char* const kProjectLines =
    "  zreport project PROJECT list\n"
    "  zreport project PROJECT (add NAME DEFINITION | get NAME [-o FILE] | remove NAME) [--type T] [--path P]\n";
// The closing line of both help texts. The three values are a promise to scripts that call the
// program, so the wording has to change together with the statuses the commands return.
const char* const kExitStatus = "Exit status: 0 when done, 1 when the run failed, 2 for a command line it cannot take.\n";

// A function and not a constant, because the format list comes from FormatNames() at run time: the
// raw string closes after "one of: ", the names are put in, and a second raw string goes on with
// the line break. A format added to that list therefore shows up here without an edit. Defaults
// and limits, such as zoom 1 to 400 or the script limit of 30000 ms, are typed in by hand and must
// be changed here when the options change. Blanks and line breaks inside the raw strings are
// printed as they stand, so the column of the descriptions is kept by hand.
std::string RenderSection() {
  return R"(render
  Runs the query on the data source, makes the report from its records and the definition
  file (a report definition in XML), and writes the output file. On success it prints the
  file written, its format, the pages, its size in bytes and the time taken, and the
  problems of the report log to standard error. On any error it prints the reason and the
  problems of the report log to standard error, writes no file and exits with 1.

  DEFINITION             the report definition file
      --project PROJECT  instead of DEFINITION: a project file (see project below)...
      --report NAME      ...and the name of a report or label stored in it; without
                         --query the report's query item in the project gives the query
  -d, --data SOURCE      where the records come from:
                           sqlite://FILE or zsqlite_local://FILE   a SQLite file (zSQLite)
                           zorvane://FILE                          a local database file
                           FILE                                    a SQLite file
                           postgresql://PAIRS                      a PostgreSQL database
                           mysql://PAIRS                           a MySQL or MariaDB database
                           mssql://PAIRS, odbc://PAIRS             SQL Server, an ODBC source
                           zserver://PAIRS, zsqlite_server://PAIRS the engine's own servers
                         a file must exist and is opened only to read (a query
                         that would change it is refused); on a PostgreSQL or MySQL
                         server the session is read-only. Ports and time-outs
                         (timeout=SECONDS) must be whole numbers in their range. PAIRS are key=value pairs such as
                         "host=127.0.0.1 port=5432 user=me password=secret dbname=shop";
                         ssh=true reaches the server through an SSH tunnel: ssh_host,
                         ssh_port, ssh_user, ssh_password or ssh_key_path (with
                         ssh_passphrase), and ssh_host_key (SHA256:...) or
                         ssh_known_hosts naming the server's key
  -q, --query SQL        the query whose records the report shows
      --query-file FILE  the same, read from a file
  -o, --output FILE      the file to write; it replaces FILE only once it is complete and
                         keeps its permissions; - writes to standard output (give --format)
  -f, --format FORMAT    one of: )" + FormatNames() + R"(
                         (default: from the ending of the output file; "script" is the
                         engine's page script and has no ending of its own)
  -p, --param NAME=VALUE sets a report parameter; may be given more than once
      --pages RANGE      N, N-M or N- (from N to the last page); default: every page.
                         svg and the pictures (png, jpeg, tiff, bmp) hold one page: N
                         (default 1). html starts at N and always runs to the last page.
      --log              prints the whole report log to standard error; without it,
                         only its problems (errors '!' and warnings '?') are printed
      --strict           a problem in the report log fails the run: exit status 1 and
                         no file written (advice on speed is no problem)
      --allow-path DIR   files the report names (pictures from the definition or its
                         data) may come from DIR too; by default only from the
                         definition's folder and the current one; may be repeated.
                         A relative path is looked for beside the definition first
      --allow-address RANGE
                         fetch from addresses in RANGE too: loopback, link-local,
                         private, an address or ADDRESS/PREFIX; by default only public
                         http and https addresses are fetched; may be repeated
      --offline          fetch no address at all
                         (each file or address refused is logged once)
      --zoom PERCENT     svg and the pictures: draws the page at this zoom, 1 to 400
                         (default 100); a picture of 200 has twice the pixels each way,
                         an SVG keeps its paper size
      --script-output FOLDER
                         lets the report's scripts write files (report.printToDisk) inside
                         FOLDER, a relative name being one in FOLDER; without it they
                         write none
      --script-printer NAME
                         lets the report's scripts print on printer NAME (* for every
                         printer); may be repeated; without it they print on none
      --script-time-limit MS
                         stops a report script call after MS milliseconds (default 30000;
                         0: no limit)
      --page-memory MIB  memory the finished pages may take before they move to a temporary
                         file, read back for output (default 8; 0: every finished page)
)";
}

// The raw string has the delimiter "text" because its body contains a parenthesis followed by a
// quote, in the words on the default printer's mark; with a plain delimiter the string would end
// there. Options shared with render are not repeated but covered by the sentence that names the
// exceptions, so a new render option that print does not take has to be added to that sentence.
// The section on the printers command is part of the same string, so it appears wherever the print
// section does.
std::string PrintSection() {
  return R"text(print
  Makes the report as render does and prints it on a printer of the CUPS server (the one
  libcups is set up for: CUPS_SERVER, client.conf) as one job, so a failing printer leaves
  nothing half printed. On success it prints the printer, the pages and the time taken.
  It takes the options of render except --output, --format and --zoom, and these:

      --printer NAME     the printer (a CUPS queue); default: the system's default printer
      --pages RANGE      N, N-M or N- as for render; default: every page
      --copies N         copies of the job, 1 to 9999; default: the printer's own

printers
  Lists the printers of the CUPS server, one a line; the default one is marked
  " (default)". Exits with 1 when there are none or the server does not answer.
)text";
}

}  // namespace

// Puts the synopsis of every command first and the sections after it in the same order, except
// that project comes before sql there. The leading std::string is needed since two character
// pointers cannot be added with +. PrintSection() ends with one line break and the raw string
// after it opens with another, which gives the blank line above "project"; the empty line at its
// end does the same for the exit status. The sql synopsis is written in place, as no other text
// uses it.
std::string UsageText() {
  return std::string("zreport: renders report definitions with the zreport engine.\n\nUsage:\n") + kRenderLine +
         kPrintLines + "  zreport sql DATABASE SCRIPT\n" + kProjectLines + "  zreport --help | --version\n\n" +
         RenderSection() + "\n" + PrintSection() + R"(
project
  Keeps report definitions in a project file (a database file of the engine's own).
  Items are named by NAME, --type TYPE (default Report; Label for label reports, or any
  type of your own) and --path PATH (default /).
    list                 prints ID, type, path and name of every item, one a line
    add NAME DEFINITION  stores the definition file as a new item; the project file is
                         made when it is missing; an item of that name, type and path
                         must not exist yet
    get NAME [-o FILE]   writes the item's stored text to FILE (default: standard output)
    remove NAME          removes the item

sql
  Runs the statements of SCRIPT ("-": standard input), separated by ';', on the SQLite file
  DATABASE through the engine's own database layer; the file is made when it is missing.

)" + kExitStatus;
}

// Leaves out the program's title line and the sql and project parts, but keeps the print lines and
// section, whose options are described by reference to render's. The pieces are the same as in
// UsageText, so the two texts cannot drift apart in what they say of an option.
std::string RenderUsageText() {
  return std::string("Usage:\n") + kRenderLine + kPrintLines + "\n" + RenderSection() + "\n" + PrintSection() + "\n" +
         kExitStatus;
}

}  // namespace zrhost
