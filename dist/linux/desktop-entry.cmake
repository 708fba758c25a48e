# Writes a desktop entry with a program's installed path (PLUMBO_EXE), quoted for Exec as desktop
# entries ask: inside double quotes " ` $ \ take a backslash, % is doubled, and then every
# backslash is doubled once more for the entry's own string escapes. TryExec takes the plain path,
# with the string escapes alone.
cmake_policy(VERSION 3.18)
string(REPLACE "\\" "\\\\" PLUMBO_DESKTOP_TRYEXEC "${PLUMBO_EXE}")
set(exe "${PLUMBO_EXE}")
string(REPLACE "\\" "\\\\" exe "${exe}")
string(REPLACE "\"" "\\\"" exe "${exe}")
string(REPLACE "`" "\\`" exe "${exe}")
string(REPLACE "$" "\\$" exe "${exe}")
string(REPLACE "%" "%%" exe "${exe}")
string(REPLACE "\\" "\\\\" exe "${exe}")
set(PLUMBO_DESKTOP_EXEC "\"${exe}\"")
configure_file("${PLUMBO_DESKTOP_IN}" "${PLUMBO_DESKTOP_OUT}" @ONLY)
