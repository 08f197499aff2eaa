# Runs the build's server address check alone (cmake -DKORVANE_SERVER_URL=... -P this file).
include(${KORVANE_SOURCE_DIR}/cmake/CheckServerUrl.cmake)
korvane_check_server_url("${KORVANE_SERVER_URL}")
