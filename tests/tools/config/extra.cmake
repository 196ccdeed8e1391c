# The config tests run the installed config program.
add_dependencies(test_tools_config config)
