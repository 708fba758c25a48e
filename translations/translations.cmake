# The program's texts in the languages of most desktop users, and those of the toolkit's own texts
# in the same languages that the program can show, compiled into the library as resources, so that Plumbo.scr stays one file and
# nothing is installed beside it. The sources are plumbo_<language>.ts, for Qt Linguist. Before
# each is compiled, the texts of the code are looked up in it afresh: one it lacks a translation
# of stops the build.
set(PLUMBO_LANGUAGES de es fr it ja ko nl pl pt_BR ru tr zh_CN)

# The build machine's own tools and the toolkit's translations, for the Windows build too.
if(CMAKE_CROSSCOMPILING)
    # The build machine's own Qt 5 first: the Windows toolkit's qmake, on the prefix path, knows
    # no translations.
    find_program(PLUMBO_HOST_QMAKE NAMES qmake qmake-qt5 HINTS /usr/lib/qt5/bin NO_DEFAULT_PATH)
    find_program(PLUMBO_HOST_QMAKE NAMES qmake-qt5 qmake NO_CMAKE_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
else()
    get_target_property(PLUMBO_HOST_QMAKE ${PLUMBO_QT}::qmake IMPORTED_LOCATION)
endif()
execute_process(COMMAND "${PLUMBO_HOST_QMAKE}" -query QT_INSTALL_BINS
                OUTPUT_VARIABLE qt_bins OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${PLUMBO_HOST_QMAKE}" -query QT_INSTALL_TRANSLATIONS
                OUTPUT_VARIABLE qt_translations OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(PLUMBO_LUPDATE NAMES lupdate lupdate-qt${PLUMBO_QT_MAJOR} HINTS "${qt_bins}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(PLUMBO_LUPDATE NAMES lupdate-qt${PLUMBO_QT_MAJOR} lupdate NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(PLUMBO_LRELEASE NAMES lrelease lrelease-qt${PLUMBO_QT_MAJOR} HINTS "${qt_bins}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(PLUMBO_LRELEASE NAMES lrelease-qt${PLUMBO_QT_MAJOR} lrelease NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(PLUMBO_LCONVERT NAMES lconvert lconvert-qt${PLUMBO_QT_MAJOR} HINTS "${qt_bins}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(PLUMBO_LCONVERT NAMES lconvert-qt${PLUMBO_QT_MAJOR} lconvert NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(dir "${PROJECT_SOURCE_DIR}/translations")
set(out "${CMAKE_CURRENT_BINARY_DIR}/translations")
file(GLOB_RECURSE texts CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
set(entries "")
foreach(language IN LISTS PLUMBO_LANGUAGES)
    set(toolkit "${qt_translations}/qtbase_${language}.qm")
    if(NOT EXISTS "${toolkit}")
        message(FATAL_ERROR "No translation of the toolkit's own texts into ${language}: ${toolkit} "
                            "(Debian: qttranslations5-l10n, or qt6-translations-l10n)")
    endif()
    set(ts "${out}/plumbo_${language}.ts")
    set(qm "${out}/plumbo_${language}.qm")
    add_custom_command(OUTPUT "${qm}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${dir}/plumbo_${language}.ts" "${ts}"
        COMMAND "${PLUMBO_LUPDATE}" -silent -locations none -no-obsolete -I "${CMAKE_CURRENT_SOURCE_DIR}"
                ${texts} -ts "${ts}"
        COMMAND "${CMAKE_COMMAND}" -DTS=${ts} -DSOURCE=${dir}/plumbo_${language}.ts -P "${dir}/complete.cmake"
        COMMAND "${PLUMBO_LRELEASE}" -silent "${ts}" -qm "${qm}"
        DEPENDS "${dir}/plumbo_${language}.ts" "${dir}/complete.cmake" ${texts}
        COMMENT "Translation into ${language}"
        VERBATIM)
    # Of the toolkit's catalogue, what Plumbo can show (toolkit.cmake).
    set(toolkit_ts "${out}/qtbase_${language}.ts")
    set(toolkit_cut "${out}/qtbase_${language}.cut.ts")
    set(toolkit_qm "${out}/qtbase_${language}.qm")
    add_custom_command(OUTPUT "${toolkit_qm}"
        COMMAND "${PLUMBO_LCONVERT}" -i "${toolkit}" -o "${toolkit_ts}"
        COMMAND "${CMAKE_COMMAND}" -DIN=${toolkit_ts} -DOUT=${toolkit_cut} -P "${dir}/toolkit.cmake"
        COMMAND "${PLUMBO_LCONVERT}" -i "${toolkit_cut}" -o "${toolkit_qm}"
        DEPENDS "${toolkit}" "${dir}/toolkit.cmake"
        COMMENT "The toolkit's texts that Plumbo shows, in ${language}"
        VERBATIM)
    string(APPEND entries "    <file alias=\"plumbo_${language}.qm\">${qm}</file>\n"
                          "    <file alias=\"qtbase_${language}.qm\">${toolkit_qm}</file>\n")
endforeach()
file(WRITE "${out}/translations.qrc.in"
     "<RCC>\n  <qresource prefix=\"/translations\">\n${entries}  </qresource>\n</RCC>\n")
configure_file("${out}/translations.qrc.in" "${out}/translations.qrc" COPYONLY)
# Compiled by the resource compiler with the catalogues it names as dependencies.
qt_add_resources(PLUMBO_TRANSLATION_SOURCES "${out}/translations.qrc" OPTIONS ${PLUMBO_RCC_OPTIONS})
target_sources(plumbo PRIVATE ${PLUMBO_TRANSLATION_SOURCES})
