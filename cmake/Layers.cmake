# The system's source folders as layers, and which layers each may use.
#
#   tarnwood_layer(<folder> [<layer it may use>...])
#
# Code in a folder may include its own headers and those of the layers named
# after it, never those of another folder: not of a layer above it or beside
# it, and not of assets/, tests/, bench/ or fuzz/, which sit on top of every
# layer and may include anything. A program's entry file (main.cpp) sits on
# top as well: it is the program, not part of its folder's library. A folder inside a layer's folder
# is a layer of its own, above the one around it. The root CMakeLists.txt
# links each layer's library (tarnwood_<folder>, with / and - as _) to exactly the layers named here, and
# CheckLayering.cmake holds every #include of the layers' files to them.

set(TARNWOOD_LAYERS)

macro(tarnwood_layer folder)
  list(APPEND TARNWOOD_LAYERS ${folder})
  string(MAKE_C_IDENTIFIER "${folder}" tarnwood_layer_key)
  set(TARNWOOD_LAYER_USES_${tarnwood_layer_key} ${ARGN})
endmacro()

tarnwood_layer(platform)
tarnwood_layer(proctex)
tarnwood_layer(resources proctex platform)
tarnwood_layer(scene resources proctex platform)
tarnwood_layer(content scene resources proctex platform)
# app/ itself holds what every program shares (reading a command line);
# app/settings the settings record and its file; app/runtime what the
# programs that show the scene share: the display and its host windows, the
# one frame step, the process's start-up, the version and the invoked name;
# app/player the player, Tarnwood: its run modes, signals, main loop and
# preview pane.
tarnwood_layer(app content scene resources proctex platform)
tarnwood_layer(app/settings app content scene resources proctex platform)
tarnwood_layer(app/runtime app content scene resources proctex platform)
tarnwood_layer(app/player app/runtime app/settings app content scene resources proctex platform)
# Each further program's logic lives beside its main.cpp in tools/<program>/,
# on the runtime, never on the player.
# The settings dialogs are config's own: GTK's on Linux, built only when GTK
# is there, and Windows' own dialog (windialog) on Windows.
tarnwood_layer(tools/config app/runtime app/settings app content scene resources proctex platform)
tarnwood_layer(tools/config/dialog tools/config app/settings app platform)
tarnwood_layer(tools/config/windialog tools/config app/settings app platform)
tarnwood_layer(tools/tarnwood-snapshot app/runtime app/settings app content scene resources proctex platform)
tarnwood_layer(tools/tarnwood-soak app/runtime app/settings app content scene resources proctex platform)
tarnwood_layer(tools/tarnwood-pak resources platform)
# Tools that exist only in the Linux build: they draw through SDL (the soak
# run) or GTK (the dialog).
set(TARNWOOD_LINUX_ONLY_LAYERS tools/config/dialog tools/tarnwood-soak)
# Tools that exist only in the Windows build: they draw through Win32.
set(TARNWOOD_WIN32_ONLY_LAYERS tools/config/windialog)
