# Gives `target` every source below `folder`. Headers are included by their bare name, so each sub-folder that holds
# one joins the include path; a target sees only its own headers and those of the targets that it links.
function(tarn_add_sources target folder)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.inc)
    target_sources(${target} PRIVATE ${sources} ${headers})

    set(folders "")
    foreach(header IN LISTS headers)
        cmake_path(GET header PARENT_PATH parent)
        list(APPEND folders ${parent})
    endforeach()
    list(REMOVE_DUPLICATES folders)

    # Headers under Private/ are for the library itself.
    set(private ${folders})
    list(FILTER private INCLUDE REGEX "/Private(/|$)")
    list(FILTER folders EXCLUDE REGEX "/Private(/|$)")
    list(FILTER headers EXCLUDE REGEX "/Private/")
    # An installed tree has all public headers in one folder, which the exported targets name instead.
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${folders}>" PRIVATE ${private})
    set_target_properties(${target} PROPERTIES TARN_PUBLIC_HEADERS "${headers}")
endfunction()

# A library of the platform, or the layer's audit helpers. They are shared: the host and the layer must see one working
# folder, one set of user options and one message box. With EXPORT_NAME, a program that embeds the layer links the
# library as Tarn::<name> of the installed CMake package.
function(tarn_add_shared_library target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" EXPORT_NAME "")
    add_library(${target} SHARED)
    tarn_add_sources(${target} ${folder})
    if(NOT TARN_SANITIZERS)
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
    get_target_property(headers ${target} TARN_PUBLIC_HEADERS)
    if(arg_EXPORT_NAME)
        set_target_properties(${target} PROPERTIES EXPORT_NAME ${arg_EXPORT_NAME})
        target_include_directories(${target} PUBLIC $<INSTALL_INTERFACE:include/tarn>)
        install(TARGETS ${target} EXPORT TarnTargets LIBRARY DESTINATION lib)
    else()
        install(TARGETS ${target} LIBRARY DESTINATION lib)
    endif()
    install(FILES ${headers} DESTINATION include/tarn)
endfunction()
