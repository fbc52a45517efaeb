# SPDX-License-Identifier: GPL-3.0-or-later
# velmora_add_library(TARGET PREFIX SOURCES...)
#
# A static library whose headers the code reaches as "PREFIX/Header.h". Only
# the library itself and the targets that link it see that prefix: each
# library exports a folder of its own holding one link, PREFIX, to its sources.
# A header of a library that a target does not link is then not found, so the
# build itself shows every dependency between folders.
function(velmora_add_library target prefix)
    add_library(${target} STATIC ${ARGN})
    velmora_header_prefix(${target} PUBLIC ${prefix})
endfunction()

# velmora_header_prefix(TARGET PUBLIC|PRIVATE PREFIX)
#
# Lets TARGET (and, when PUBLIC, whatever links it) include the headers of the
# current source folder as "PREFIX/Header.h", and nothing else of the tree.
function(velmora_header_prefix target scope prefix)
    set(headers ${CMAKE_BINARY_DIR}/include/${target})
    get_filename_component(link_parent ${headers}/${prefix} DIRECTORY)
    file(MAKE_DIRECTORY ${link_parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${headers}/${prefix} SYMBOLIC)
    target_include_directories(${target} ${scope} ${headers})
endfunction()
