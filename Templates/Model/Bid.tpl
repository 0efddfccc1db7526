# A construction project: the tree of buildings and units, and what is summed or charged above the units.

group Node
    key BidNodeID
    tree
    text GUID NodeName
    # 0 the project, 1 a building, 2 a unit, 3 the project's editor unit, 4 a building's editor unit.
    int NodeType

group BuildingList
    audited
    use CostLine

group BuildingLists
    nested BuildingIncentiveFee
        key IncentiveFeeID
        use BuildingList
    nested BuildingProvisionalAmountDetail
        key ProvisionalAmountDetailID
        use BuildingList
    nested BuildingProjectProvisionalResDetail
        key ProjectProvisionalResDetailID
        use BuildingList
    nested BuildingProjectSettlement
        key ProjectSettlementID
        use BuildingList

group Equipment
    twins
    use CostLine
    text SeqNo

group ForeignEquipmentLine
    key ForeignEquipmentDetailID
    text SeqNo Code Description BaseAmountRemark
    float CostRatio Amount

group EstimateEquipment
    table DomesticEquipment EquipmentPurchaseSummary
        use Equipment

    table ForeignEquipment
        use Equipment
        nested ForeignEquipmentDetail
            use ForeignEquipmentLine

model Bid
    database BusinessDB
    table Option
        use Options
        bool ShowMacroBuildingNameInJobName

    [!old] table BidOption
        property
        text Version Region BidClassificationID DisplayBidClassificationID
        # 1 bill pricing, 5 norm pricing.
        int BidType = 1
        bool OwnerLocked BidStruLocked

    table BidNode
        twins
        use Node
        int EstiType SpecialType NodeSource BQItemCount
        text Trade CostList AnalyseMacro
        float Amount Quantity FloorArea
        bool IsExistsQuillFile
        [!old] float _FloorArea
        [!old] text NormDBSeriesID
        # 0 within the contract, any other value outside it.
        [settlement] int JS_HTType = 0
        [settlement] float JS_ContractAmount
        [!old] use BuildingLists

    [settlement audit] table JSSH_OrgHTNBidNode
        use Node

    table Summary
        twins
        tree
        refers BidNodeID BidNode
        text GUID SequenceNo CostCode Description Unit WorkScope BaseAmountRemark Remark
        # 1 stands for a node, 2 is the total.
        int SummaryItemType = 0
        bool IsProtected
        formula BaseAmount
        calculated float Amount = FRound(BaseAmount, 2)
        own formula _SS_BaseAmount
        own calculated float _SS_Amount = FRound(_SS_BaseAmount, 2)
        [settlement] float JS_ContractAmount
        [old] float _BaseAmount_Value
        row {"SummaryID": 0, "Description": "总报价", "SummaryItemType": 2, "BaseAmount": {"formula": "XMHJ"},
             "BaseAmountRemark": "项目合计"}

    table BidderCostView
        twins
        text Code Description Content
        row {"Code": "BidderAmount", "Description": "投标总价(元)"}
        row {"Code": "BidderAmountTenThousand", "Description": "投标总价(万元)"}
        row {"Code": "BidderAmountUpper", "Description": "投标总价(大写)"}
        row {"Code": "BidAmount", "Description": "工程总造价(元)"}
        row {"Code": "BidAmountTenThousand", "Description": "工程总造价(万元)"}
        row {"Code": "BidAmountUpper", "Description": "工程总造价(大写)"}

    table ProjectConstructRestDetail ProvisionalAmountDetail VisaAndCompensationSummary
        tree
        audited
        use CostLine

    table EquipmentRateDetail BidDLF ProjectProvisionalResDetail OverallServiceCost
        audited
        use CostLine

    # A copy of each resource of each unit.
    table Resource
        use Resource
        int BidNodeID JobResID
        # From the audit row of a resource within the contract.
        [settlement] own float HT_Quantity HT_BudgetRate HT_MarketRate HT_MarketAmount

    use MixedResources

    table ProvisionalResource EvaluationResource EvaluationDetailResource EvaluationDetailResource_JiangSu
        key ID
        refers ResID Resource
        text Code Description Unit RelatedResIDs
        float Quantity Rate

    table MaterialForEvaluation RelatedBidMFE
        key ID
        refers ResID Resource
        text Code Description

    use SettlementOptions ProjectInformation MeasureItems FeeTemplates Reports AuditRecords
    [estimate] use EstimateEquipment

    variable XMHJ = Summary.Amount[SummaryItemType = 1].SUM + BidNode.Amount[NodeType = 4 and ~PID.NodeType = 0].SUM
    [audit] variable SSXMHJ = Summary._SS_Amount[SummaryItemType = 1].SUM + BidNode._SS_Amount[NodeType = 4 and ~PID.NodeType = 0].SUM
