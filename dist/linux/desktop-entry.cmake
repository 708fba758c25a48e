# Writes the menu entry with the executable's installed path (PLUMBO_EXE), quoted as desktop
# entries ask: inside double quotes " ` $ \ take a backslash, % is doubled, and then every
# backslash is doubled once more for the entry's own string escapes.
cmake_policy(VERSION 3.18)
set(exe "${PLUMBO_EXE}")
string(REPLACE "\\" "\\\\" exe "${exe}")
string(REPLACE "\"" "\\\"" exe "${exe}")
string(REPLACE "`" "\\`" exe "${exe}")
string(REPLACE "$" "\\$" exe "${exe}")
string(REPLACE "%" "%%" exe "${exe}")
string(REPLACE "\\" "\\\\" exe "${exe}")
set(PLUMBO_DESKTOP_EXEC "\"${exe}\"")
configure_file("${PLUMBO_DESKTOP_IN}" "${PLUMBO_DESKTOP_OUT}" @ONLY)
