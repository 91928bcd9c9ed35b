# The platform's wings keep one order, store -> startup -> forms -> launch -> os -> gui:
# each wing is compiled with an include root that holds only itself and the wings before
# it (src/platform/CMakeLists.txt), so a source that includes a later wing does not
# build. Shown here with probes compiled as the wing's own sources are (its include
# folders and definitions): for each wing and each later wing, a probe that includes a
# header of the later wing must fail for want of that header; a probe that includes a
# header of the wing just before builds, so each failure is the include's and nothing
# else's. The probes are built by the tests, one at a time, never by the build.
set(wing_order store startup forms launch os gui)
set(wing_target_store brevant_platform_store)
set(wing_target_startup brevant_platform_startup)
set(wing_target_forms brevant_platform_forms)
set(wing_target_launch brevant_platform_launch)
set(wing_target_os brevant_platform_os)
set(wing_target_gui brevant_platform_headless)
set(wing_header_store platform/store/path.h)
set(wing_header_startup platform/startup/command_line.h)
set(wing_header_forms platform/forms/forms.h)
set(wing_header_launch platform/launch/launch_rule.h)
set(wing_header_os platform/os/posix/desktop_opener.h)
set(wing_header_gui platform/gui/headless/headless_backend.h)

# wing_order_probe(NAME WING INCLUDED_WING): an object library built only on demand, its
# one source including INCLUDED_WING's header, compiled as WING's sources are.
function(wing_order_probe name wing included)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/wing_order/${name}.cpp)
  file(WRITE ${source} "#include \"${wing_header_${included}}\"\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  set(target ${wing_target_${wing}})
  set_target_properties(${name} PROPERTIES
    INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>"
    COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  add_test(NAME platform_${name}
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${name})
  # One build of the tree at a time.
  set_tests_properties(platform_${name} PROPERTIES RESOURCE_LOCK build_tree TIMEOUT 300)
endfunction()

set(earlier "")
foreach(wing ${wing_order})
  if(earlier)
    wing_order_probe(wing_order_${wing}_sees_${earlier} ${wing} ${earlier})
  endif()
  set(earlier ${wing})
  set(later_wings ${wing_order})
  list(FIND wing_order ${wing} at)
  list(SUBLIST wing_order 0 ${at} before)
  list(REMOVE_ITEM later_wings ${wing} ${before})
  foreach(later ${later_wings})
    set(name wing_order_${wing}_cannot_see_${later})
    wing_order_probe(${name} ${wing} ${later})
    string(REPLACE "." "\\." missing "${wing_header_${later}}")
    set_tests_properties(platform_${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${missing}: No such file or directory")
  endforeach()
endforeach()
