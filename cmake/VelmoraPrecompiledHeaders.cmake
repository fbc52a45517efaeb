# SPDX-License-Identifier: GPL-3.0-or-later
# velmora_precompile_headers(ANCHOR [HEADERS header...] [REUSED_BY target...])
#
# Precompiles HEADERS once, for ANCHOR, and lets the targets REUSED_BY use that
# one result: the Qt and GoogleTest headers then cost each file a load instead
# of a parse. A target that reuses must be built with the flags of ANCHOR (same
# optimisation, debug information and code model; the compiler refuses the
# header otherwise, which -Winvalid-pch turns into an error). Nothing is
# precompiled with a compiler launcher such as ccache, whose cache a
# precompiled header would defeat, nor with CMAKE_DISABLE_PRECOMPILE_HEADERS.
function(velmora_precompile_headers anchor)
    cmake_parse_arguments(arg "" "" "HEADERS;REUSED_BY" ${ARGN})
    if(CMAKE_CXX_COMPILER_LAUNCHER)
        return()
    endif()
    if(arg_HEADERS)
        target_precompile_headers(${anchor} PRIVATE ${arg_HEADERS})
    endif()
    foreach(target IN LISTS arg_REUSED_BY)
        target_precompile_headers(${target} REUSE_FROM ${anchor})
    endforeach()
endfunction()

# The Qt headers that most window sources and their tests include.
set(VELMORA_QT_HEADERS
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QHBoxLayout> <QLabel>
    <QPushButton> <QScreen> <QShowEvent> <QString> <QVBoxLayout> <QWidget>)
