# The engine's layering: which engine folders each engine folder may include.
# A folder always includes itself. engine/CMakeLists.txt links each folder's
# library to exactly these, and CheckLayering.cmake fails the build on any
# `#include "engine/<folder>/..."` that is not listed here.
#
# Listed from the bottom up: a folder lists only folders that come before it.
set(ENGINE_FOLDERS
    core serialization assets scene platform
    physics animation audio render input
    navigation ui graph services)

set(ENGINE_ALLOWED_core "")
set(ENGINE_ALLOWED_serialization core)
set(ENGINE_ALLOWED_assets core serialization)
set(ENGINE_ALLOWED_scene core serialization assets)
set(ENGINE_ALLOWED_platform core serialization assets)
set(_engine_base core serialization assets scene platform)
foreach(_facility IN ITEMS physics animation audio render input)
    set(ENGINE_ALLOWED_${_facility} ${_engine_base})
endforeach()
set(ENGINE_ALLOWED_navigation ${_engine_base} physics)
set(ENGINE_ALLOWED_ui ${_engine_base} render input)
set(ENGINE_ALLOWED_graph core serialization assets scene platform)
# The standard set of services a host installs: every facility.
set(ENGINE_ALLOWED_services ${ENGINE_FOLDERS})
list(REMOVE_ITEM ENGINE_ALLOWED_services services)
unset(_engine_base)
unset(_facility)
