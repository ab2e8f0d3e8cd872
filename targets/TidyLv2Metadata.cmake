# Runs after JUCE has written the Turtle files of the LV2 bundle: cmake -DBUNDLE=<Vexmora.lv2> -P this.
#
# JUCE writes the maker's website and e-mail as IRIs even when they are empty, and the empty IRI <>
# is the file itself, so hosts show dsp.ttl as the maker's homepage and address. It also declares
# ui:noUserResize as extension data of the resizable editor, and the options interface, which is
# extension data (and declared so), as a feature. Each statement is dropped only where it is
# written exactly so, which leaves the files of other JUCE versions as they are.
# (Turtle's ";" would split CMake lists, so every replacement is spelled out.)

file(READ "${BUNDLE}/dsp.ttl" dsp)
set(tidied "${dsp}")
string(REPLACE "\t\tfoaf:homepage <> ;\n" "" tidied "${tidied}")
string(REPLACE "\t\tfoaf:mbox <> ;\n" "" tidied "${tidied}")
if(NOT tidied STREQUAL dsp)
    file(WRITE "${BUNDLE}/dsp.ttl" "${tidied}")
endif()

if(EXISTS "${BUNDLE}/ui.ttl")
    file(READ "${BUNDLE}/ui.ttl" ui)
    set(tidied "${ui}")
    string(REPLACE "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;"
                   "\t\topts:interface ,\n\t\tui:resize ;" tidied "${tidied}")
    string(REPLACE "\t\topts:interface ,\n\t\topts:options ;" "\t\topts:options ;" tidied "${tidied}")
    if(NOT tidied STREQUAL ui)
        file(WRITE "${BUNDLE}/ui.ttl" "${tidied}")
    endif()
endif()
