# scanhost's folders ("rooms") follow the data path, each a static library
# that links the one before it, so the program links them in that order. A
# file may include only its own room and those before it: checked when CMake
# configures and again at every build, so a backwards include stops both.
include(${CMAKE_CURRENT_LIST_DIR}/check_room_includes.cmake)

set(SCANHOST_ROOMS)

# scanhost_room(NAME SOURCES...): the library scanhost_NAME of the folder
# scanhost/NAME, after every room declared before it.
function(scanhost_room name)
  add_library(scanhost_${name} STATIC ${ARGN})
  target_include_directories(scanhost_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(SCANHOST_ROOMS)
    list(GET SCANHOST_ROOMS -1 before)
    target_link_libraries(scanhost_${name} PUBLIC scanhost_${before})
  endif()
  list(APPEND SCANHOST_ROOMS ${name})
  set(SCANHOST_ROOMS ${SCANHOST_ROOMS} PARENT_SCOPE)
endfunction()

# After the last room: the check at configure time and as a step of every
# build (scanhost_room_check, which the program depends on).
function(scanhost_check_rooms)
  check_room_includes(${CMAKE_SOURCE_DIR} "${SCANHOST_ROOMS}")
  add_custom_target(scanhost_room_check ALL
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} "-DROOMS=${SCANHOST_ROOMS}"
            -P ${CMAKE_SOURCE_DIR}/cmake/check_room_includes.cmake
    COMMENT "Checking that scanhost's folders include only those before them"
    VERBATIM)
endfunction()
