# Stops the build when a translation, updated from the code's texts, lacks the translation of one.
# cmake -DTS=<updated .ts> -DSOURCE=<its source in the repository> -P complete.cmake
file(READ "${TS}" ts)
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*(<comment>[^<]*</comment>[ \t\r\n]*)?<translation type=\"unfinished\""
       missing "${ts}")
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*<translation>[ \t\r\n]*(<numerusform>[^<]*</numerusform>[ \t\r\n]*)*<numerusform></numerusform>"
       emptyForm "${ts}")
list(APPEND missing ${emptyForm})
if(missing)
    set(texts "")
    foreach(entry IN LISTS missing)
        string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" text "${entry}")
        string(APPEND texts "\n  ${text}")
    endforeach()
    message(FATAL_ERROR "${SOURCE} has no translation of:${texts}\nTranslate them (Qt Linguist: linguist ${SOURCE}).")
endif()
