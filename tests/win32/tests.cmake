# Windows tests, run under Wine through tests/win32/wine-test.sh, which makes
# the display or the network namespace a test needs and exits 77 (skipped)
# when it cannot.
set(STAYVO_WINE_TEST ${CMAKE_CURRENT_LIST_DIR}/wine-test.sh)

# The adapters against the real facilities of the (Wine) system, a file a
# subsystem.
add_executable(stayvo_win32_tests
  ${CMAKE_CURRENT_LIST_DIR}/FileSystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IcmpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayRecordTest.cpp
)
target_link_libraries(stayvo_win32_tests PRIVATE stayvo_probe_win32 stayvo_settings_win32
                      stayvo_tray_win32 stayvo_util_win32 stayvo_test_support GTest::gtest_main)

add_executable(stayvo_win32_window_tests ${CMAKE_CURRENT_LIST_DIR}/OptionsWindowTest.cpp)
target_link_libraries(stayvo_win32_window_tests PRIVATE stayvo_app_win32 stayvo_tray_win32
                      stayvo_info_win32 GTest::gtest_main)
target_link_libraries(stayvo_win32_window_tests PRIVATE stayvo_test_support)

add_executable(stayvo_poke ${CMAKE_CURRENT_LIST_DIR}/StayvoPoke.cpp)
target_link_libraries(stayvo_poke PRIVATE shell32 user32 advapi32)
# It knows the options window's controls by the program's own identifiers.
target_include_directories(stayvo_poke PRIVATE ${PROJECT_SOURCE_DIR}/src)

function(stayvo_wine_test name mode)
  add_test(NAME ${name} COMMAND ${STAYVO_CONTAIN} ${STAYVO_WINE_TEST} ${mode} ${ARGN})
  # One Wine prefix serves every test; namespace tests restart its server.
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK wineprefix
    ENVIRONMENT STAYVO_PROBE_HOST_TOOL=$<TARGET_FILE:stayvo_probe_host>)
endfunction()

stayvo_wine_test(win32_adapters plain $<TARGET_FILE:stayvo_win32_tests>
                 --gtest_filter=-IcmpTest.*)
stayvo_wine_test(win32_icmp_loopback namespace-answering $<TARGET_FILE:stayvo_win32_tests>
                 --gtest_filter=IcmpTest.LoopbackAnswers:IcmpTest.AnAddressText*)
stayvo_wine_test(win32_icmp_no_answer namespace-silent $<TARGET_FILE:stayvo_win32_tests>
                 --gtest_filter=IcmpTest.NoAnswer*:IcmpTest.ANameThatDoesNotResolve*)
stayvo_wine_test(win32_window display $<TARGET_FILE:stayvo_win32_window_tests>)

if(TARGET Stayvo)
  add_test(NAME win32_exe_check
           COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/check_exe.py $<TARGET_FILE:Stayvo>)
  stayvo_wine_test(win32_end_to_end e2e $<TARGET_FILE:Stayvo> $<TARGET_FILE:stayvo_poke>)
  stayvo_wine_test(win32_info_buttons info-buttons $<TARGET_FILE:Stayvo>
                   $<TARGET_FILE:stayvo_poke>)
endif()
