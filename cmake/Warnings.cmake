# Strict warnings for the project's own targets.
function(qv_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
