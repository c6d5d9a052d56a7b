# quillora_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>] [LABELS <labels...>]
#                   [WRAPPER <command...>] [ARGS <arguments...>])
# Builds one QtTest executable against the core library and registers it with ctest,
# in the environment every test runs in: offscreen, Basic style, UTC, C locale.
function(quillora_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;WRAPPER;ARGS" ${ARGN})
  qt_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quillora_testsupport quillora_core Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}> ${ARG_ARGS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;TZ=UTC;LANGUAGE=en;LC_ALL=C.UTF-8;QUILLORA_TEST_DATA=${PROJECT_SOURCE_DIR}/Tests/data;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()

# quillora_add_wayland_run(<name> <target> [ENVIRONMENT <vars...>])
# Runs a desktop test's executable once more, on a headless Weston with a seat
# (Tests/Wayland): the same flows on Wayland, with the Wayland clipboard.
function(quillora_add_wayland_run name target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/Tests/Wayland/weston-run.sh
           --seat $<TARGET_FILE:weston_test_seat> -- $<TARGET_FILE:${target}>)
  # No leak check, as on Xvfb: the GL driver stack holds memory past the check.
  set_tests_properties(${name} PROPERTIES TIMEOUT 180 LABELS "desktop;wayland" ENVIRONMENT
    "QT_QUICK_CONTROLS_STYLE=Basic;TZ=UTC;LANGUAGE=en;LC_ALL=C.UTF-8;QT_LOGGING_RULES=qt.qpa.*=false;ASAN_OPTIONS=detect_leaks=0:strict_init_order=1;${ARG_ENVIRONMENT}")
endfunction()
