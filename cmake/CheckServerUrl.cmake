# The server address is compiled into the build. Only HTTPS is allowed, except
# plain HTTP to this machine (127.0.0.1, [::1], localhost), which tests and
# local runs use: a password or a token must never cross a network in clear.
function(korvane_check_server_url url)
  string(TOLOWER "${url}" lowered)
  if(lowered MATCHES "^https://[^/?#@]+(/[^?#]*)?$")
    return()
  endif()
  if(lowered MATCHES "^http://(127\\.0\\.0\\.1|localhost|\\[::1\\])(:[0-9]+)?(/[^?#]*)?$")
    return()
  endif()
  message(FATAL_ERROR
    "KORVANE_SERVER_URL='${url}' is not allowed: the server address must use https:// "
    "(plain http:// only for 127.0.0.1, [::1] or localhost), with no user name, query or fragment.")
endfunction()
