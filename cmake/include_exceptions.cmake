# The includes that still run against the layers, allowed one by one until the code moves: each
# list names the headers of higher layers a library includes, with those they bring in after them.
# The library sees just these files and links the libraries that build them; a header leaves its
# list once no file of the library includes it (the configure stops at a listed file that is gone).

# Two features' data reach into their own presentation folder: the sign-in's providers build the
# controllers its screens hold, and the template registry pairs each template with its preview.
zk_allow_includes(zk_features_data
  features/auth/presentation/providers/auth_processing_controller.h
  features/auth/presentation/providers/logout_controller.h
  features/templates/presentation/widgets/previews/template_preview_builders.h)
