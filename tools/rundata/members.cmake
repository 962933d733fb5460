# What goes into the demo's two archives, in the order the archives hold them.
# Shared by the build of the run folder and by the test that rebuilds it.

# The pictures by texture slot, 0 to 43.
set(DEMO_PICTURE_MEMBERS
  loading.jpg abandonen.jpg lente.jpg lente_mask.jpg destell.jpg
  glimmer_zok.jpg glimmer_presents.jpg ting.jpg tuneltripi.jpg tuneltripi_mask.jpg
  silkrest.jpg silkrest_logo.jpg silkrest_logo_mask.jpg tesvolk1.jpg tesvolk_back.jpg
  tesvolk_back_mask.jpg code.jpg gfx.jpg mzk.jpg dp_halvo.jpg
  dp_halvo_mask.jpg dp_tremal.jpg dp_tremal_mask.jpg dp_pessa.jpg dp_pessa_mask.jpg
  dp_dorlenk.jpg dp_dorlenk_mask.jpg dp_mirt.jpg dp_mirt_mask.jpg dancewm.jpg
  greets_fen.jpg greets_fen_mask.jpg k447.jpg k447_mask.jpg greets_weloveyou.jpg
  greets_list1.jpg greets_respects.jpg greets_list2.jpg plovak.jpg plovak_url.jpg
  plovak_url_mask.jpg vevidorev.jpg overmuch.jpg overmuch_mask.jpg)
set(DEMO_DAT_MEMBERS ${DEMO_PICTURE_MEMBERS} houze.mp3)
set(DEMO_RAR_MEMBERS chip.mod)
set(DEMO_MODEL_FILES rirazaz2.3ds mond.3ds)

# Archive times come from here, so the same sources give the same archive bytes.
set(DEMO_DATA_EPOCH 1122940800)
set(DEMO_DATA_PASSWORD vyr)
