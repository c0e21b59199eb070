# Warnings for the project's own targets. They are errors only when asked for (QV_WERROR):
# the presets and CI ask, so that no warning gets in; a plain configure, as a packager's
# build with another compiler runs, reports them without stopping.
option(QV_WERROR "Treat warnings in the project's own code as errors (the presets turn it on)"
       OFF)
function(qv_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${QV_WERROR}>:-Werror>)
endfunction()
