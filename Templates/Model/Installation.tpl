# The model files of an installation. Files/Classifications.ini says which of them a project is made from.

group ProjectTemplates
    file Bid.VELA Bid bid
    file BillUnit.VELA Unit unit bill
    file NormUnit.VELA Unit unit norm
    [settlement] file BillUnitWithinContract.VELA Unit unit bill within
    [settlement] file NormUnitWithinContract.VELA Unit unit norm within
    file FuncData.VELA FuncData
    file Config.VELA Config

folder Yarv/Core/VelaFiles/Budget budget
    use ProjectTemplates
folder Yarv/Core/VelaFiles/Budget4 budget old
    use ProjectTemplates
folder Bexo/Core/VelaFiles/Estimate estimate
    use ProjectTemplates
folder Sorn/Core/VelaFiles/Settlement settlement
    use ProjectTemplates

folder Tarn/Core/VelaFiles/Budget audit budget
    use ProjectTemplates
folder Tarn/Core/VelaFiles/Budget4 audit budget old
    use ProjectTemplates
folder Tarn/Core/VelaFiles/Estimate audit estimate
    use ProjectTemplates
folder Tarn/Core/VelaFiles/Settlement audit settlement
    use ProjectTemplates

folder Yarv/Core/VelaFiles
    file Bid/bidCost.VELA BidCost
    file Bid/bidResource.VELA BidResource

folder Sorn/Core/VelaFiles
    file JSGSXX.VELA GrossRateTypes dictionary

folder Tarn/Core/VelaFiles
    file Bid/bidCost.VELA BidCost audit
    file TransSSSD/TransSSSD.VELA TransSSSD
    file AuditingBasisFile.VELA Basis

folder Index/Core/Model
    file IndexTpl.VELA Index

# The estimate library has a folder for each pricing type.
group EstimateLibrary
    file 项目模板/进口设备单价计算器/进口设备单价计算器模板.FPE EquipmentCalculator

folder Libraries/Estimate/1
    use EstimateLibrary
folder Libraries/Estimate/2
    use EstimateLibrary
folder Libraries/Estimate/3
    use EstimateLibrary
