# tallio_embed_text(<out_var> <input> <namespace> <symbol> <header>)
# Generates, at build time, a source defining `const std::string_view <namespace>::<symbol>` with the
# text of <input>; the generated file's path is stored in <out_var>.
set(TALLIO_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake)

function(tallio_embed_text out_var input namespace symbol header)
  get_filename_component(name ${input} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}_embedded.cpp)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${input})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAMESPACE=${namespace}
            -DSYMBOL=${symbol} -DHEADER=${header} -P ${TALLIO_EMBED_TEXT_SCRIPT}
    DEPENDS ${input} ${TALLIO_EMBED_TEXT_SCRIPT}
    COMMENT "Embedding ${shown}")
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()
