# Writes the manual page of sorakumo-tool from the tool's own --help text, so that the two never
# differ:  cmake -DTOOL=path/to/sorakumo-tool -DOUT=sorakumo-tool.1 -DVERSION=0.1 -P make_man.cmake
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed (${rc})")
endif()

# Roff: a backslash is \e, a hyphen in an option \-, a line may not begin with "." or "'".
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One list entry per line: the text's own semicolons kept aside meanwhile.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(commands "")
set(footer "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  \\(")
    # The closing note on file names and -h.
    string(STRIP "${line}" note)
    string(REGEX REPLACE "^\\((.*)\\)$" "\\1" note "${note}")
    roff("${note}" note)
    set(footer "${note}")
  elseif(line MATCHES "^  ([a-z]+) (.*)$")
    # A command: its name in bold, the rest of its usage as typed.
    set(name "${CMAKE_MATCH_1}")
    roff("${CMAKE_MATCH_2}" rest)
    string(APPEND commands ".TP\n.B ${name}\n${rest}\n")
  elseif(line MATCHES "^ +(.+)$")
    # A continuation of the command above: one paragraph, filled.
    roff("${CMAKE_MATCH_1}" rest)
    string(APPEND commands "${rest}\n")
  endif()
endforeach()

string(REPLACE "@SEMICOLON@" ";" commands "${commands}")
string(REPLACE "@SEMICOLON@" ";" footer "${footer}")
string(TIMESTAMP month "%Y-%m" UTC)
file(WRITE "${OUT}"
".TH SORAKUMO\\-TOOL 1 \"${month}\" \"sorakumo ${VERSION}\" \"User Commands\"
.SH NAME
sorakumo\\-tool \\- work on SoraKumo page files from the command line
.SH SYNOPSIS
.B sorakumo\\-tool
.I COMMAND
[\\fIoptions\\fR] [\\fB\\-\\-\\fR]
.I FILE.dbf
.br
.B sorakumo\\-tool \\-\\-help
.SH DESCRIPTION
.B sorakumo\\-tool
creates, inspects, checks, repairs, searches, exports, prints and merges the page files of
SoraKumo (\\fIN\\fR.dbf with its memo file \\fIN\\fR.dbt and index \\fIN\\fR.mdx, text in Shift\\-JIS)
without opening the window.
Messages are Japanese; progress goes to the standard error when it is a terminal.
.SH COMMANDS
.nh
.ad l
${commands}.PP
${footer}.
.SH EXIT STATUS
0 when the command succeeded (for \\fBsearch\\fR: a page was found), 1 when it failed (for
\\fBsearch\\fR: nothing was found), 2 for wrong arguments (for \\fBsearch\\fR: an error).
.SH FILES
.TP
.I ~/.config/sorakumo/sorakumo.conf
the settings shared with the window (\\fBSORAKUMO_CONFIG_DIR\\fR moves them); the export and
print commands take the dialogs' stored settings where no option is given.
.TP
.I /usr/share/sorakumo/sample/Sample.dbf
the sample page file.
.TP
.I /usr/share/sorakumo/help/index.html
the Japanese manual of the window.
.SH SEE ALSO
.BR sorakumo (1)
")
