# Code modules and the program they are loaded into. For other parts of the build:
#   lunvar_add_code_module(<target> SOURCES ...)   a code module (<target>.so)
#   lunvar_export_program(<executable>)            an executable that loads code modules
#   LUNVAR_CODE_AOT_DIR, target lunvar_program_descriptions
#                                                  the interface descriptions <Name>.dll.bytes
#   LUNVAR_PROGRAM_MODULE_NAMES                    the ".dll" names, in ordinal order
#   ProgramModules.inc (on lunvar_platform's include path)   the same as string literals, one per line
#
# The program's own modules: a ".dll" name (what code modules require and what interface descriptions
# describe) and the library and source folder whose object files make it.
set(LUNVAR_PROGRAM_MODULES
    "Base.dll=lunvar_system:Lib/Base"
    "ClassifiedConsole.dll=lunvar_system:ClassifiedConsole"
    "Display.dll=lunvar_platform:display"
    "Engine.dll=lunvar_platform:engine"
    "FogOfWar.dll=lunvar_system:Bundles/fog_of_war"
    "GlassBlur.dll=lunvar_system:Scripts/GlassBlur"
    "Hotload.dll=lunvar_platform:hotload"
    "Launch.dll=lunvar_system:Lib/Launch"
    "Net.dll=lunvar_platform:net"
    "Packages.dll=lunvar_platform:packages"
    "Render.dll=lunvar_platform:render"
    "Scripts.dll=lunvar_system:Scripts"
    "Tasks.dll=lunvar_platform:tasks"
    "Tween.dll=lunvar_platform:tween"
    "Win32.dll=lunvar_platform:win32")
list(SORT LUNVAR_PROGRAM_MODULES)

set(LUNVAR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(LUNVAR_CODE_AOT_DIR ${CMAKE_BINARY_DIR}/code_aot)

# The interface version comes from the header that modules compile against; editing it reconfigures.
set(LUNVAR_INTERFACE_VERSION_HEADER ${CMAKE_CURRENT_LIST_DIR}/InterfaceVersion.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUNVAR_INTERFACE_VERSION_HEADER})
file(STRINGS ${LUNVAR_INTERFACE_VERSION_HEADER} _version_line REGEX "kInterfaceVersion = [0-9]+")
string(REGEX REPLACE ".*kInterfaceVersion = ([0-9]+).*" "\\1" LUNVAR_INTERFACE_VERSION "${_version_line}")
if(NOT LUNVAR_INTERFACE_VERSION MATCHES "^[0-9]+$")
    message(FATAL_ERROR "kInterfaceVersion not found in ${LUNVAR_INTERFACE_VERSION_HEADER}")
endif()

# ProgramModules.inc: the names, one string literal per line, for initializers in the program.
set(_inc "")
set(LUNVAR_PROGRAM_MODULE_NAMES "")
foreach(entry ${LUNVAR_PROGRAM_MODULES})
    string(REGEX REPLACE "=.*" "" name "${entry}")
    list(APPEND LUNVAR_PROGRAM_MODULE_NAMES ${name})
    string(APPEND _inc "\"${name}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${LUNVAR_GENERATED_DIR}/ProgramModules.inc CONTENT "${_inc}")

# What a code module compiles against: the program's headers and their header-only dependencies, none of
# the program's libraries (their symbols come from the program at load time).
add_library(lunvar_module_headers INTERFACE)
target_include_directories(lunvar_module_headers INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src
    ${LUNVAR_GENERATED_DIR})
target_compile_definitions(lunvar_module_headers INTERFACE LUNVAR_BUNDLE_SCRAMBLE_KEY=${LUNVAR_BUNDLE_SCRAMBLE_KEY})
target_link_libraries(lunvar_module_headers INTERFACE nlohmann_json::nlohmann_json glm::glm)

# lunvar_add_code_module(<target> SOURCES <files>...): a code module as a shared object (<target>.so in the
# current binary folder). It is built with the flags of the build (sanitizers included, so that it runs
# in a sanitized program) and may leave the program's symbols undefined.
function(lunvar_add_code_module target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES")
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "lunvar_add_code_module(${target}) needs SOURCES")
    endif()
    add_library(${target} MODULE ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${target} PRIVATE lunvar_module_headers lunvar_warnings)
endfunction()

# lunvar_export_program(<executable>): the executable offers every symbol of the program's libraries to
# code modules: the libraries are linked whole (not only what the executable calls) and their symbols
# exported, and the table that consistent-mode supplements compare with is linked in.
function(lunvar_export_program target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    # As link options, ahead of the objects: CMake refuses $<LINK_LIBRARY:WHOLE_ARCHIVE> for libraries
    # that other dependencies of the executable link plainly.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:lunvar_system>"
        "$<TARGET_FILE:lunvar_platform>" "LINKER:--no-whole-archive")
    target_link_libraries(${target} PRIVATE lunvar_system lunvar_platform lunvar_program_symbols)
endfunction()

# The interface descriptions <build>/code_aot/<Name>.dll.bytes of the program's modules, made from the
# libraries' object files, and the program's own table of them (count and digest of each module's
# symbols). Called once the libraries exist.
function(lunvar_describe_program)
    find_program(LUNVAR_READELF NAMES ${CMAKE_READELF} readelf REQUIRED)
    set(objects ${LUNVAR_GENERATED_DIR}/ProgramObjects.txt)
    file(GENERATE OUTPUT ${objects} CONTENT
        "$<JOIN:$<TARGET_OBJECTS:lunvar_platform>,\n>\n$<JOIN:$<TARGET_OBJECTS:lunvar_system>,\n>\n")
    set(table ${LUNVAR_GENERATED_DIR}/ProgramSymbols.cpp)
    set(outputs ${table})
    foreach(name ${LUNVAR_PROGRAM_MODULE_NAMES})
        list(APPEND outputs ${LUNVAR_CODE_AOT_DIR}/${name}.bytes)
    endforeach()
    string(REPLACE ";" "," modules "${LUNVAR_PROGRAM_MODULES}")
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -DREADELF=${LUNVAR_READELF} -DOBJECTS=${objects} -DMODULES=${modules}
            -DVERSION=${LUNVAR_INTERFACE_VERSION} -DOUT_DIR=${LUNVAR_CODE_AOT_DIR} -DTABLE=${table}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Describe.cmake
        DEPENDS $<TARGET_OBJECTS:lunvar_platform> $<TARGET_OBJECTS:lunvar_system> ${objects}
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Describe.cmake
        COMMENT "Describing the program's modules for code modules" VERBATIM)
    add_custom_target(lunvar_program_descriptions ALL DEPENDS ${outputs})
    add_dependencies(lunvar_program_descriptions lunvar_platform lunvar_system)
    add_library(lunvar_program_symbols OBJECT ${table})
    target_include_directories(lunvar_program_symbols PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(lunvar_program_symbols PRIVATE lunvar_warnings)
    add_dependencies(lunvar_program_symbols lunvar_program_descriptions)
endfunction()
