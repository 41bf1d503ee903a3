# Sourced by the scripts that configure a build: the tools that keep a build fast, which
# CMakeLists.txt leaves to whoever builds. Sets the arrays zk_build_tools (cmake arguments for a new
# folder) and zk_build_tools_kept (the same without the generator, for a folder configured before).
zk_source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
# Unity batches and moc without Qt's include folders: see their options in CMakeLists.txt.
zk_build_tools=(-DZK_UNITY_BUILD=ON -DZK_MOC_OWN_INCLUDES=ON)
if command -v ccache >/dev/null; then
  # Precompiled headers make every call uncacheable unless ccache may ignore their
  # defines and time stamps; paths relative to the source tree let clones share hits.
  zk_build_tools+=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_BASEDIR=$zk_source_dir;CCACHE_NOHASHDIR=1;$(command -v ccache)")
fi
if command -v ld.lld >/dev/null; then
  # LLVM's linker links the test programs in a tenth of the time of the default one.
  zk_build_tools+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
                   -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
fi
zk_build_tools_kept=("${zk_build_tools[@]}")
if command -v ninja >/dev/null; then
  zk_build_tools+=(-G Ninja)
fi
