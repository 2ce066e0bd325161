# zq_embed_resources(<target> <manifest>)
# Embeds the files of a resource manifest (see ResourceManifest.cmake) into the executable <target> as
# the program's resource table (Platform/Resources/ResourceTable.h). The manifest is checked while
# configuring (a clash of names stops the configure step); the source holding the bytes is generated
# while building, again whenever the manifest or one of its files changes.

include(${CMAKE_CURRENT_LIST_DIR}/ResourceManifest.cmake)

function(zq_embed_resources target manifest)
  set(generator ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GenerateResourceSource.cmake)
  get_filename_component(manifest "${manifest}" ABSOLUTE)
  zq_read_resource_manifest("${manifest}" types names paths)
  # A changed manifest configures again, so a new clash is found before anything builds.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_Resources.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DOUTPUT=${output} -P ${generator}
    DEPENDS "${manifest}" ${paths} ${generator}
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ResourceManifest.cmake
    COMMENT "Embedding the resources of ${manifest}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  target_link_libraries(${target} PRIVATE PlatformResources)
endfunction()
