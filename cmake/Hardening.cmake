# Hardening of the optimised native builds (the packaged ones): fortified C
# library calls, and the relocations bound at start and then made read-only.
# _FORTIFY_SOURCE needs optimisation, so the debug and sanitizer builds go
# without it.
set(probe_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_options($<${probe_optimised}:-U_FORTIFY_SOURCE> $<${probe_optimised}:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,now,-z,relro)
