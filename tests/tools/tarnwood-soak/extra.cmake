# The soak tests run the installed soak program.
add_dependencies(test_tools_tarnwood_soak tarnwood-soak)
